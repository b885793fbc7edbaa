tavrin_add_test(test_common_encoding
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/EncodingTest.cpp
    LIBS tavrin_common)
