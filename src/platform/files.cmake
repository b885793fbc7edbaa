# Writing files: whole-file replacement a reader never sees half done, and writing a whole
# buffer to a descriptor; the descriptor calls of the launch core with UTF-8 paths.
target_sources(tavrin_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linux/FileCalls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/LocalTime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/SystemText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/ReplaceFileContents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/WriteAll.cpp
)
