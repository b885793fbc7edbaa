tavrin_add_test(test_skin
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/HeadAvatarTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SkinFetchTest.cpp
    LIBS tavrin_skin tavrin_test_support)
