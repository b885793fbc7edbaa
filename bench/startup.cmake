# bench_startup: the whole program's start-up (command line and window, with memory), and the
# bare Qt window it is measured against. scripts/bench-startup.sh runs it under a private Xvfb.
if(TARGET tavrin-window)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_executable(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/BareWindow.cpp)
    target_link_libraries(bench_bare_window PRIVATE Qt6::Widgets)

    add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp)
    target_link_libraries(bench_startup PRIVATE tavrin_launch PkgConfig::TAVRIN_X11
                          benchmark::benchmark)
    target_compile_definitions(bench_startup PRIVATE
        TAVRIN_BENCH_DATA="${CMAKE_SOURCE_DIR}/tests/data"
        TAVRIN_LAUNCHER_BINARY="$<TARGET_FILE:tavrin-launcher>"
        TAVRIN_BARE_WINDOW="$<TARGET_FILE:bench_bare_window>")
    add_dependencies(bench_startup tavrin-launcher bench_bare_window)
endif()
