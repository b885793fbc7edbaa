# Writing files: whole-file replacement a reader never sees half done, and writing a whole
# buffer to a descriptor.
target_sources(tavrin_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linux/ReplaceFileContents.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/WriteAll.cpp
)
