tavrin_add_test(test_shell_effects
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/StackBlurTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BlurPictureTest.cpp
    LIBS tavrin_effects)

find_library(TAVRIN_ZLIB_STATIC NAMES libz.a REQUIRED)
tavrin_add_test(test_shell_pixels
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PngPixelsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CoverPictureTest.cpp
    LIBS tavrin_pixels tavrin_effects ${TAVRIN_ZLIB_STATIC})
