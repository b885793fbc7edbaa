# Completing a version's files from the fault-mode file server of tests/support.
tavrin_add_test(test_launch_files
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/CompleteVersionTest.cpp
    LIBS tavrin_launch_files tavrin_test_support)
