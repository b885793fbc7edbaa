# Completing a version's files before it starts: the core's list of what a version needs,
# fetched through the download engine (src/net), whose system library loads only once a
# file is actually missing.
# Installing from the version services goes the same way.
add_library(tavrin_launch_files
    ${CMAKE_CURRENT_LIST_DIR}/CompleteVersion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InstallVersion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InstallSettings.cpp
)
target_include_directories(tavrin_launch_files PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_launch_files PUBLIC tavrin_launch tavrin_http)
