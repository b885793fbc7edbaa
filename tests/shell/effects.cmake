tavrin_add_test(test_shell_effects
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/StackBlurTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BlurPictureTest.cpp
    LIBS tavrin_effects)
