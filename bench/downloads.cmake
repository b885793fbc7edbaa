# The download benchmarks: one run of a version's file step as a process of its own, which
# scripts/bench-downloads.sh sets beside aria2c against nginx on 127.0.0.1.
add_executable(bench_complete_files ${CMAKE_CURRENT_LIST_DIR}/downloads/CompleteFilesRun.cpp)
target_link_libraries(bench_complete_files PRIVATE tavrin_launch_files)

# Hashing speed of each SHA-1 kernel.
add_executable(bench_sha1 ${CMAKE_CURRENT_LIST_DIR}/downloads/Sha1Bench.cpp)
target_link_libraries(bench_sha1 PRIVATE tavrin_common benchmark::benchmark)
