tavrin_add_test(test_common_names
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/ContainedNameTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Sha1Test.cpp
    LIBS tavrin_common)
