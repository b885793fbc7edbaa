tavrin_add_test(test_account
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/AccountLoginTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ServiceEndpointsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LaunchSessionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoginFailureTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AccountServiceTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/OfflinePlayerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MicrosoftRepliesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MicrosoftLoginTest.cpp
    LIBS tavrin_account tavrin_test_support)

# The remembered password against a real gnome-keyring in a private session bus, and once
# more in a process without any secret service; the login before a launch with both.
add_executable(test_account_remembered
    ${CMAKE_CURRENT_LIST_DIR}/RememberedPasswordTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginForLaunchTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MicrosoftAccountTest.cpp)
target_link_libraries(test_account_remembered PRIVATE
    tavrin_account tavrin_test_support GTest::gtest GTest::gtest_main)
add_test(NAME test_account_remembered
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/with-secret-service.sh
            $<TARGET_FILE:test_account_remembered> --gtest_filter=-*WithoutSecretService*)
add_test(NAME test_account_remembered_unavailable
    COMMAND env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavrin-test-bus
            $<TARGET_FILE:test_account_remembered> --gtest_filter=*WithoutSecretService*)
set_tests_properties(test_account_remembered test_account_remembered_unavailable PROPERTIES TIMEOUT 120)

# The command-line launch that logs in first, against the local account service and the
# demo game.
tavrin_add_test(test_account_launch
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LaunchLoginCommandTest.cpp
    LIBS tavrin_test_support tavrin_settings)
add_dependencies(test_account_launch tavrin_demo tavrin-launcher)
target_compile_definitions(test_account_launch PRIVATE
    TAVRIN_DEMO_GAME_DIR="${TAVRIN_DEMO_GAME_DIR}"
    TAVRIN_DEMO_JAVA="${TAVRIN_DEMO_JAVA}"
    TAVRIN_LAUNCHER="$<TARGET_FILE:tavrin-launcher>"
    TAVRIN_LOGIN_MODULE="$<TARGET_FILE:tavrin-login>")

# A stand-in agent (a real premain class) for the launches with the account service: the
# tests pack it into jars with the right and a wrong manifest title.
set(_test_agent_classes "${CMAKE_CURRENT_BINARY_DIR}/test-agent-classes")
add_custom_command(
    OUTPUT "${_test_agent_classes}/tavrin/testagent/Premain.class"
    COMMAND "${Java_JAVAC_EXECUTABLE}" --release 11 -encoding UTF-8 -d "${_test_agent_classes}"
            "${CMAKE_CURRENT_LIST_DIR}/java/Premain.java"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/java/Premain.java"
    COMMENT "Test agent class")
add_custom_target(tavrin_test_agent DEPENDS "${_test_agent_classes}/tavrin/testagent/Premain.class")
add_dependencies(test_account_launch tavrin_test_agent)
pkg_check_modules(TAVRIN_ACCOUNT_TEST_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(test_account_launch PRIVATE PkgConfig::TAVRIN_ACCOUNT_TEST_LIBZIP)
target_compile_definitions(test_account_launch PRIVATE
    TAVRIN_TEST_AGENT_CLASS="${_test_agent_classes}/tavrin/testagent/Premain.class")

# The three kinds of play from the command line: the Microsoft account against the local fake
# of its four services with a real keyring in a private session bus, and offline play.
add_executable(test_account_microsoft_launch
    ${CMAKE_CURRENT_LIST_DIR}/MicrosoftLaunchCommandTest.cpp)
target_link_libraries(test_account_microsoft_launch PRIVATE
    tavrin_account tavrin_test_support GTest::gtest GTest::gtest_main)
add_dependencies(test_account_microsoft_launch tavrin_demo tavrin-launcher)
target_compile_definitions(test_account_microsoft_launch PRIVATE
    TAVRIN_DEMO_GAME_DIR="${TAVRIN_DEMO_GAME_DIR}"
    TAVRIN_DEMO_JAVA="${TAVRIN_DEMO_JAVA}"
    TAVRIN_LAUNCHER="$<TARGET_FILE:tavrin-launcher>"
    TAVRIN_LOGIN_MODULE="$<TARGET_FILE:tavrin-login>")
add_test(NAME test_account_microsoft_launch
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/with-secret-service.sh
            $<TARGET_FILE:test_account_microsoft_launch>)
set_tests_properties(test_account_microsoft_launch PROPERTIES TIMEOUT 300)
