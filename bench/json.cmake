# bench_json: parsing a game manifest and reading its libraries by path.
add_executable(bench_json ${CMAKE_CURRENT_LIST_DIR}/JsonBench.cpp)
target_link_libraries(bench_json PRIVATE tavrin_common benchmark::benchmark)
target_compile_definitions(bench_json PRIVATE TAVRIN_BENCH_DATA="${CMAKE_SOURCE_DIR}/tests/data")
