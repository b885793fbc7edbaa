# The desktop's secret store (libsecret over the session bus) for the remembered password. A
# library of its own: only the window and the login module link it, so the command line
# starts without GLib and D-Bus.
pkg_check_modules(TAVRIN_LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
add_library(tavrin_platform_secret ${CMAKE_CURRENT_LIST_DIR}/linux/SecretStore.cpp)
target_include_directories(tavrin_platform_secret PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_platform_secret PUBLIC tavrin_platform PRIVATE PkgConfig::TAVRIN_LIBSECRET)
