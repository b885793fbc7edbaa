# The check before a launch of an installed version shaped like 1.20.1 (nothing missing).
add_executable(bench_file_check ${CMAKE_CURRENT_LIST_DIR}/FileCheckBench.cpp)
target_link_libraries(bench_file_check PRIVATE tavrin_launch_files benchmark::benchmark)
target_compile_definitions(bench_file_check PRIVATE
    TAVRIN_BENCH_DATA="${CMAKE_SOURCE_DIR}/tests/data")
