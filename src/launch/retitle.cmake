# Keeping the game window's title while the game runs (X11 on Linux). A library of its own
# beside the launch core: only the window links it, so the command line starts without Xlib.
add_library(tavrin_launch_retitle ${CMAKE_CURRENT_LIST_DIR}/Retitle.cpp)
target_include_directories(tavrin_launch_retitle PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_launch_retitle PUBLIC tavrin_launch tavrin_platform_x11)
