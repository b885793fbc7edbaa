# Keeping the game window's title while the game runs (X11 on Linux).
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Retitle.cpp)
target_link_libraries(tavrin_launch PUBLIC tavrin_platform_x11)
