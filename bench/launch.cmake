# Preparing one launch in process, and the whole --print-command process.
add_executable(bench_launch_preparation ${CMAKE_CURRENT_LIST_DIR}/LaunchPreparationBench.cpp)
target_link_libraries(bench_launch_preparation PRIVATE tavrin_launch benchmark::benchmark)
target_compile_definitions(bench_launch_preparation PRIVATE
    TAVRIN_BENCH_DATA="${CMAKE_SOURCE_DIR}/tests/data"
    TAVRIN_LAUNCHER_BINARY="$<TARGET_FILE:tavrin-launcher>")
add_dependencies(bench_launch_preparation tavrin-launcher)
