# The three account kinds from the main window, end to end into the demo game: offline play,
# the Microsoft login through its dialog against the local fake of the Microsoft services,
# its cancel and its sign-out, on a private X server with a private secret store.
add_executable(test_shell_account_kinds
    ${CMAKE_CURRENT_LIST_DIR}/ShellTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccountKindsWindowTest.cpp)
target_link_libraries(test_shell_account_kinds PRIVATE
    tavrin_shell tavrin_test_support GTest::gtest GTest::gtest_main)
target_compile_definitions(test_shell_account_kinds PRIVATE
    TAVRIN_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots"
    TAVRIN_DEMO_GAME_DIR="${TAVRIN_DEMO_GAME_DIR}"
    TAVRIN_DEMO_JAVA="${TAVRIN_DEMO_JAVA}")
add_dependencies(test_shell_account_kinds tavrin_demo)
add_test(NAME test_shell_account_kinds
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/with-xvfb.sh
            ${CMAKE_SOURCE_DIR}/tests/support/with-secret-service.sh
            $<TARGET_FILE:test_shell_account_kinds>)
set_tests_properties(test_shell_account_kinds PROPERTIES TIMEOUT 300 LABELS "gui;e2e")
