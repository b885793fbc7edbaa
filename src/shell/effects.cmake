# Picture effects: the Stack Blur kernel (plain C++, no Qt) and BlurPicture on top of it.
add_library(tavrin_stackblur
    ${CMAKE_CURRENT_LIST_DIR}/effects/StackBlur.cpp
    ${CMAKE_CURRENT_LIST_DIR}/effects/StackBlurScalar.cpp
)
target_include_directories(tavrin_stackblur PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_stackblur PUBLIC Threads::Threads)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    # SSE2 is part of x86-64; the AVX2 kernel is compiled for AVX2 on its own and only
    # called after a run-time check of the processor.
    target_sources(tavrin_stackblur PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/effects/StackBlurSse2.cpp
        ${CMAKE_CURRENT_LIST_DIR}/effects/StackBlurAvx2.cpp)
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/effects/StackBlurAvx2.cpp
        PROPERTIES COMPILE_OPTIONS "-mavx2")
    target_compile_definitions(tavrin_stackblur PRIVATE TAVRIN_STACKBLUR_X86)
endif()

# Pictures as plain pixels (no toolkit), shared with the Win32 windows: scaling and cutting,
# and a reader for the PNG files the launcher writes itself, over zlib (linked in statically,
# like the zip reader's).
find_library(TAVRIN_ZLIB_STATIC NAMES libz.a REQUIRED)
add_library(tavrin_pixels
    ${CMAKE_CURRENT_LIST_DIR}/effects/CoverPicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/effects/PixelPicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/effects/PngPixels.cpp
)
target_include_directories(tavrin_pixels PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_pixels PRIVATE ${TAVRIN_ZLIB_STATIC})

find_package(Qt6 REQUIRED COMPONENTS Gui)
add_library(tavrin_effects
    ${CMAKE_CURRENT_LIST_DIR}/effects/BlurPicture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/effects/WindowBackground.cpp
)
target_include_directories(tavrin_effects PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_effects PUBLIC tavrin_stackblur tavrin_pixels Qt6::Gui)
