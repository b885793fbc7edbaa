# System libraries loaded on first use, and the working-set trim.
tavrin_add_test(test_platform_memory
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemLibraryTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MemoryTrimTest.cpp
    LIBS tavrin_platform)
