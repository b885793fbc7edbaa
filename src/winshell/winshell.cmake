# The Win32 windows (Windows build only): tavrin-window.dll beside tavrin-launcher.exe, loaded
# when the program starts without a command. The window libraries (user32, gdi32, the imaging
# component, the file dialogs) come in with it, never with the commands.

enable_language(RC)
set(_winshell "${CMAKE_SOURCE_DIR}/src/winshell")
set(_effects "${CMAKE_SOURCE_DIR}/src/shell/effects")

# The Stack Blur kernels, the same sources as the Linux build's (no Qt in them); the AVX2
# kernel is compiled on its own and chosen at run time.
add_library(tavrin_stackblur
    ${_effects}/StackBlur.cpp
    ${_effects}/StackBlurScalar.cpp
    ${_effects}/StackBlurSse2.cpp
    ${_effects}/StackBlurAvx2.cpp
)
set_source_files_properties(${_effects}/StackBlurAvx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2")
target_compile_definitions(tavrin_stackblur PRIVATE TAVRIN_STACKBLUR_X86)
target_include_directories(tavrin_stackblur PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_stackblur PUBLIC Threads::Threads)

# Pictures as plain pixels, the same sources as the Linux build's: scaling and cutting, and
# the PNG reader that reads the background cache without the imaging component.
add_library(tavrin_pixels
    ${_effects}/CoverPicture.cpp
    ${_effects}/PixelPicture.cpp
    ${_effects}/PngPixels.cpp
)
target_include_directories(tavrin_pixels PUBLIC ${CMAKE_SOURCE_DIR}/src PRIVATE ${TAVRIN_ZLIB_INCLUDE})
target_link_libraries(tavrin_pixels PRIVATE ${TAVRIN_ZLIB_STATIC})

# The pictures and the drawing, as a library the tests link too.
set(TAVRIN_PICTURES "${CMAKE_SOURCE_DIR}/src/shell/resources")
configure_file(${_winshell}/BuiltInPictures.rc.in ${CMAKE_BINARY_DIR}/winshell/BuiltInPictures.rc @ONLY)
add_library(tavrin_winshell STATIC
    ${_winshell}/BackgroundLoader.cpp
    ${_winshell}/BuiltInPictures.cpp
    ${_winshell}/Dialogs.cpp
    ${_winshell}/Dpi.cpp
    ${_winshell}/FrameScheduler.cpp
    ${_winshell}/LauncherFrame.cpp
    ${_winshell}/LauncherFrameCombo.cpp
    ${_winshell}/LauncherViews.cpp
    ${_winshell}/LauncherWindows.cpp
    ${_winshell}/PictureCodec.cpp
    ${_winshell}/WindowBackground.cpp
    ${_winshell}/WindowMask.cpp
    ${_winshell}/WindowsServices.cpp
    ${_winshell}/AccountArea.cpp
    ${_winshell}/AccountModuleLoader.cpp
    ${_winshell}/HeadDrawing.cpp
    # The services over the real modules, shared with the Qt windows.
    ${CMAKE_SOURCE_DIR}/src/frontend/LauncherServices.cpp
)
target_include_directories(tavrin_winshell PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_winshell PUBLIC tavrin_frontend tavrin_discovery tavrin_launch
                                             tavrin_launch_retitle tavrin_platform_desktop tavrin_stackblur tavrin_pixels
                                             user32 gdi32 ole32 windowscodecs uuid)

add_library(tavrin-window SHARED ${_winshell}/WindowModuleEntry.cpp
                                 ${CMAKE_BINARY_DIR}/winshell/BuiltInPictures.rc)
set_target_properties(tavrin-window PROPERTIES PREFIX "" OUTPUT_NAME tavrin-window)
target_include_directories(tavrin-window PRIVATE ${CMAKE_SOURCE_DIR}/src)
# Whole in itself, like the program: no MinGW runtime DLL beside it.
target_link_options(tavrin-window PRIVATE -static -municode)
target_link_libraries(tavrin-window PRIVATE tavrin_winshell)
# The program loads it from beside itself.
add_dependencies(tavrin-launcher tavrin-window)
include(${CMAKE_SOURCE_DIR}/bench/windows/bench.cmake)
