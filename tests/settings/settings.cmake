tavrin_add_test(test_settings
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SettingsFileTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LauncherSettingsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PasswordScramblerTest.cpp
    LIBS tavrin_settings tavrin_test_support)
target_compile_definitions(test_settings PRIVATE TAVRIN_PASSWORD_KEY="${TAVRIN_PASSWORD_KEY}")
