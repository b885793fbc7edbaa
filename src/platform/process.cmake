# Starting a child process with piped standard streams.
target_sources(tavrin_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/linux/Process.cpp)
