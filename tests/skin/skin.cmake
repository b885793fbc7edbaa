tavrin_add_test(test_skin
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/HeadAvatarTest.cpp
    LIBS tavrin_skin)
