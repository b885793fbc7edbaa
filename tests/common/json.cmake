tavrin_add_test(test_common_json
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/JsonDocumentTest.cpp
    LIBS tavrin_common)
