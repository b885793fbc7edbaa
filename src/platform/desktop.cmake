# Opening a file with the desktop's own program (the change log on the first start).
target_sources(tavrin_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/linux/DesktopOpen.cpp)
