# The command line's logins on Windows: tavrin-login.dll beside tavrin-launcher.exe, loaded
# only when a command needs a login (platform/LoadableModule), as libtavrin-login.so is on
# Linux. It holds the account code, both HTTP clients over WinHTTP and the Credential Manager,
# so the commands that need no login start without any of it. Included from
# WindowsBuild.cmake once tavrin-launcher exists.

# The account library from the same fragments as on Linux (sources, the Microsoft client id
# option, and what it links for HTTP and the secret store).
include(${CMAKE_SOURCE_DIR}/src/account/account.cmake)
include(${CMAKE_SOURCE_DIR}/src/account/modules.cmake)

# No QR code on Windows: there is no QR library for mingw here, so the device login prints the
# link and the code alone.
add_library(tavrin-login MODULE
    ${_app}/LoginModule.cpp
    ${_app}/QrBlocksNone.cpp
    # The Win32 windows' logins over the same account code.
    ${_app}/WindowAccountsEntry.cpp
    ${_src}/frontend/DirectAccountModule.cpp
    # Exports the module's functions and nothing else.
    ${_app}/tavrin-login.def
)
set_target_properties(tavrin-login PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY "$<TARGET_FILE_DIR:tavrin-launcher>")
target_include_directories(tavrin-login PRIVATE ${_app} ${_src})
target_link_libraries(tavrin-login PRIVATE tavrin_account)
# Its own copy of the C++ runtime and winpthreads inside, as the exe has: no MinGW DLL.
target_link_options(tavrin-login PRIVATE -static -Wl,--exclude-libs,ALL -Wl,--no-undefined)
add_dependencies(tavrin-launcher tavrin-login)
