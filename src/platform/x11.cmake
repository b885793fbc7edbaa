# The game's window under X11 (Xlib with the XRes extension). A library of its own, so that
# code and tests without windows do not link the window system.
pkg_check_modules(TAVRIN_X11 REQUIRED IMPORTED_TARGET GLOBAL x11 xres)
add_library(tavrin_platform_x11 ${CMAKE_CURRENT_LIST_DIR}/linux/X11GameWindow.cpp)
target_include_directories(tavrin_platform_x11 PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_platform_x11 PUBLIC tavrin_platform PRIVATE PkgConfig::TAVRIN_X11)
