# Launch log: cost per megabyte of game output at 1 MB and at 64 MB.
add_executable(bench_launch_log ${CMAKE_CURRENT_LIST_DIR}/LaunchLogBench.cpp)
target_link_libraries(bench_launch_log PRIVATE tavrin_launch benchmark::benchmark)
