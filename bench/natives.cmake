# Natives extraction against `unzip -o -q` of the same jars, and the unchanged case.
pkg_check_modules(TAVRIN_BENCH_LIBZIP REQUIRED IMPORTED_TARGET libzip)
add_executable(bench_natives ${CMAKE_CURRENT_LIST_DIR}/NativesBench.cpp)
target_link_libraries(bench_natives PRIVATE tavrin_launch PkgConfig::TAVRIN_BENCH_LIBZIP
                      benchmark::benchmark)
