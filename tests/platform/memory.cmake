# System libraries loaded on first use.
tavrin_add_test(test_platform_memory
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemLibraryTest.cpp
    LIBS tavrin_platform)
