# The desktop's secret store (libsecret over the session bus) for the remembered password. A
# library of its own: only the window and the login module link it. libsecret itself is loaded
# on the first use of the store (platform/SystemLibrary), not linked, so the command line and
# the window start without it, GIO and D-Bus; only its headers are used here.
pkg_check_modules(TAVRIN_LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
add_library(tavrin_platform_secret ${CMAKE_CURRENT_LIST_DIR}/linux/SecretStore.cpp)
target_include_directories(tavrin_platform_secret PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(tavrin_platform_secret PRIVATE ${TAVRIN_LIBSECRET_INCLUDE_DIRS})
target_compile_options(tavrin_platform_secret PRIVATE ${TAVRIN_LIBSECRET_CFLAGS_OTHER})
target_link_libraries(tavrin_platform_secret PUBLIC tavrin_platform)
