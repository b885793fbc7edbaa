# The window benchmark's programs (scripts/bench-windows-window.sh): a bare Win32 window as the
# yardstick and the probe that starts a window program and measures it.
add_executable(tavrin-bare-window ${CMAKE_CURRENT_LIST_DIR}/BareWin32Window.cpp)
target_link_options(tavrin-bare-window PRIVATE -mwindows -municode)
target_link_libraries(tavrin-bare-window PRIVATE user32 gdi32)
add_executable(tavrin-window-probe ${CMAKE_CURRENT_LIST_DIR}/WindowStartProbe.cpp)
target_link_options(tavrin-window-probe PRIVATE -municode)
target_link_libraries(tavrin-window-probe PRIVATE user32 psapi)
