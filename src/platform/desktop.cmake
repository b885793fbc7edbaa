# Opening a file with the desktop's own program (the change log on the first start). Only the
# windows use it, so it is a library of its own beside the core.
add_library(tavrin_platform_desktop ${CMAKE_CURRENT_LIST_DIR}/linux/DesktopOpen.cpp)
target_include_directories(tavrin_platform_desktop PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_platform_desktop PUBLIC tavrin_platform)
