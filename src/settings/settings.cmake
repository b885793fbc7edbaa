# Settings store: the settings file, the settings record and the password scrambling.

add_library(tavrin_settings
    ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LauncherSettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PasswordScrambler.cpp
)
target_include_directories(tavrin_settings PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_settings PUBLIC tavrin_common tavrin_platform)
# The key of the remembered-password scrambling is a build setting.
target_compile_definitions(tavrin_settings PRIVATE TAVRIN_PASSWORD_KEY="${TAVRIN_PASSWORD_KEY}")
