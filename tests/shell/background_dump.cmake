# The background this front end makes from a picture, as raw pixels: the Windows build's
# tests set it beside the Win32 front end's for the same pictures.
add_executable(tavrin-background-dump ${CMAKE_CURRENT_LIST_DIR}/BackgroundDump.cpp)
target_link_libraries(tavrin-background-dump PRIVATE tavrin_effects)
