# --launch logs the account in first when no player is given. The login speaks HTTP and reads
# the desktop's secret store, so it lives in a module of its own beside the program
# (libtavrin-login.so), loaded only then; the program keeps the session record and the search
# for the agent jar beside it (files only).
target_sources(tavrin-launcher PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ModuleLogin.cpp
    ${CMAKE_SOURCE_DIR}/src/account/LaunchSession.cpp
    ${CMAKE_SOURCE_DIR}/src/account/AgentJarPlace.cpp
    ${CMAKE_SOURCE_DIR}/src/account/OfflinePlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginCommand.cpp)

# The QR code of the Microsoft login (libqrencode) is drawn only in the login module.
pkg_check_modules(TAVRIN_QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
add_library(tavrin-login MODULE ${CMAKE_CURRENT_LIST_DIR}/LoginModule.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/QrBlocks.cpp)
tavrin_module_beside_program(tavrin-login)
target_link_libraries(tavrin-login PRIVATE tavrin_account PkgConfig::TAVRIN_QRENCODE)
