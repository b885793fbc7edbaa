# The desktop's secret store (libsecret over the session bus) for the remembered password.
pkg_check_modules(TAVRIN_LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
target_sources(tavrin_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/linux/SecretStore.cpp)
target_link_libraries(tavrin_platform PRIVATE PkgConfig::TAVRIN_LIBSECRET)
