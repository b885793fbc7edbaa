# The launcher's windows: start-up, the main window, the settings window, the background blur
# shown in both and the mask over the main window. The only module besides skin that links
# Qt Widgets.
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui Concurrent)

add_library(tavrin_shell
    ${CMAKE_CURRENT_LIST_DIR}/AccountBinding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccountBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppGlobals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BackgroundCache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CharacterChoiceDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CrashDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameOutputWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InstallWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LauncherFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LauncherLook.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MicrosoftLoginDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QrPicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtScheduler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemFileChooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowEffects.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowMask.cpp
)
set_target_properties(tavrin_shell PROPERTIES AUTOMOC ON)
# The QR code of the Microsoft login's dialog, drawn as a picture.
pkg_check_modules(TAVRIN_SHELL_QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_include_directories(tavrin_shell PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_shell PUBLIC
    Qt6::Widgets Qt6::Gui Qt6::Concurrent
    tavrin_common tavrin_platform tavrin_platform_desktop tavrin_settings tavrin_launch
    tavrin_launch_retitle tavrin_discovery tavrin_account tavrin_skin tavrin_effects
    tavrin_frontend tavrin_frontend_services PkgConfig::TAVRIN_SHELL_QRENCODE)

# The built-in pictures, drawn by tools/make_pictures.cpp.
qt_add_resources(tavrin_shell tavrin_pictures
    PREFIX "/tavrin/pictures"
    BASE ${CMAKE_CURRENT_LIST_DIR}/resources
    FILES
        ${CMAKE_CURRENT_LIST_DIR}/resources/default_background.jpg
        ${CMAKE_CURRENT_LIST_DIR}/resources/default_avatar.jpg
        ${CMAKE_CURRENT_LIST_DIR}/resources/default_avatar_alex.jpg
)

# The program that drew those pictures; built so it keeps compiling, run by hand:
#   tavrin-make-pictures src/shell/resources
add_executable(tavrin-make-pictures ${CMAKE_SOURCE_DIR}/tools/make_pictures.cpp)
target_link_libraries(tavrin-make-pictures PRIVATE Qt6::Gui)
