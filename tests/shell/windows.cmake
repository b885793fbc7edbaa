# Qt targets are visible per folder: import them here too.
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui Concurrent)

# The launcher's windows on Qt's offscreen platform, with the real modules over temporary
# installations. Screenshots of both windows land in <build>/screenshots.
tavrin_add_test(test_shell_windows
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ShellTestSupport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowStructureTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowMaskTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DesktopOpenTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BackgroundPictureTest.cpp
    LIBS tavrin_shell)
target_compile_definitions(test_shell_windows PRIVATE
    TAVRIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots"
    TAVRIN_LAUNCHER_PROGRAM="$<TARGET_FILE:tavrin-launcher>"
    TAVRIN_WINDOW_MODULE="$<TARGET_FILE:tavrin-window>")
# The start-up test runs a copy of the real program and its window module.
add_dependencies(test_shell_windows tavrin-launcher)

# One launch from the main window against the demo game, the local account and session
# services, a private X server and a private secret store. One process for the whole run.
add_executable(test_shell_launch
    ${CMAKE_CURRENT_LIST_DIR}/ShellTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchEndToEndTest.cpp)
target_link_libraries(test_shell_launch PRIVATE
    tavrin_shell tavrin_test_support GTest::gtest GTest::gtest_main)
target_compile_definitions(test_shell_launch PRIVATE
    TAVRIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots"
    TAVRIN_DEMO_GAME_DIR="${TAVRIN_DEMO_GAME_DIR}"
    TAVRIN_DEMO_JAVA="${TAVRIN_DEMO_JAVA}")
add_dependencies(test_shell_launch tavrin_demo)
add_test(NAME test_shell_launch
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/with-xvfb.sh
            ${CMAKE_SOURCE_DIR}/tests/support/with-secret-service.sh
            $<TARGET_FILE:test_shell_launch>)
set_tests_properties(test_shell_launch PROPERTIES TIMEOUT 300 LABELS "gui;e2e")

# What the main window tells the player of a launch: a failed login, a crashed game, the game's
# output (the fake Java of tests/support plays the game), against a private X server.
add_executable(test_shell_feedback
    ${CMAKE_CURRENT_LIST_DIR}/ShellTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameFeedbackWindowTest.cpp)
target_link_libraries(test_shell_feedback PRIVATE
    tavrin_shell tavrin_test_support GTest::gtest GTest::gtest_main)
target_compile_definitions(test_shell_feedback PRIVATE
    TAVRIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_test(NAME test_shell_feedback
    COMMAND env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavrin-test-bus
            ${CMAKE_CURRENT_LIST_DIR}/with-xvfb.sh $<TARGET_FILE:test_shell_feedback>)
set_tests_properties(test_shell_feedback PROPERTIES TIMEOUT 300 LABELS "gui")

# The main window with a third-party account service: its name, the character question
# (chosen and cancelled) and a launch of the demo game with the stand-in agent, on a private
# X server.
add_executable(test_shell_accounts
    ${CMAKE_CURRENT_LIST_DIR}/ShellTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CharacterChoiceWindowTest.cpp)
pkg_check_modules(TAVRIN_SHELL_TEST_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(test_shell_accounts PRIVATE
    tavrin_shell tavrin_test_support PkgConfig::TAVRIN_SHELL_TEST_LIBZIP GTest::gtest GTest::gtest_main)
target_compile_definitions(test_shell_accounts PRIVATE
    TAVRIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots"
    TAVRIN_DEMO_GAME_DIR="${TAVRIN_DEMO_GAME_DIR}"
    TAVRIN_DEMO_JAVA="${TAVRIN_DEMO_JAVA}"
    TAVRIN_TEST_AGENT_CLASS="${CMAKE_BINARY_DIR}/tests/account/test-agent-classes/tavrin/testagent/Premain.class")
add_dependencies(test_shell_accounts tavrin_demo tavrin_test_agent)
add_test(NAME test_shell_accounts
    COMMAND env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavrin-test-bus
            ${CMAKE_CURRENT_LIST_DIR}/with-xvfb.sh $<TARGET_FILE:test_shell_accounts>)
set_tests_properties(test_shell_accounts PROPERTIES TIMEOUT 300 LABELS "gui;e2e")

# Every notice and dialog of both windows can be read: the contrast of each text they draw,
# measured in a grab of the dialog on a private X server.
add_executable(test_shell_contrast
    ${CMAKE_CURRENT_LIST_DIR}/ShellTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogContrastTest.cpp)
target_link_libraries(test_shell_contrast PRIVATE
    tavrin_shell tavrin_test_support GTest::gtest GTest::gtest_main)
target_compile_definitions(test_shell_contrast PRIVATE
    TAVRIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_test(NAME test_shell_contrast
    COMMAND env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavrin-test-bus
            ${CMAKE_CURRENT_LIST_DIR}/with-xvfb.sh $<TARGET_FILE:test_shell_contrast>)
set_tests_properties(test_shell_contrast PROPERTIES TIMEOUT 300 LABELS "gui")
