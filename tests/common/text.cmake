tavrin_add_test(test_common_text
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextTest.cpp
    LIBS tavrin_common)
