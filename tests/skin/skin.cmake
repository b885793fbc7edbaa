tavrin_add_test(test_skin
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/HeadAvatarTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SkinFetchTest.cpp
    LIBS tavrin_skin tavrin_test_support)

# The default skin's choice links nothing but itself.
tavrin_add_test(test_skin_default
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DefaultSkinTest.cpp
    LIBS tavrin_skin_default)
