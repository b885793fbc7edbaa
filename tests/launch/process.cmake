# The game process, its output reader and the launch log.
tavrin_add_test(test_launch_process
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/GameProcessTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LaunchLogTest.cpp
    LIBS tavrin_launch
)
