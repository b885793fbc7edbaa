tavrin_add_test(test_platform_conventions
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConventionsTest.cpp
    LIBS tavrin_platform)
