tavrin_add_test(test_common_text
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextTest.cpp
    LIBS tavrin_common)
tavrin_add_test(test_common_md5
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/Md5Test.cpp
    LIBS tavrin_common)
