# bench_blur: the background blur (needs the picture code, so only with the GUI parts).
if(TARGET tavrin_effects)
    add_executable(bench_blur ${CMAKE_CURRENT_LIST_DIR}/BlurBench.cpp)
    target_include_directories(bench_blur PRIVATE ${CMAKE_SOURCE_DIR}/tests/shell)
    target_link_libraries(bench_blur PRIVATE tavrin_effects benchmark::benchmark)
endif()
