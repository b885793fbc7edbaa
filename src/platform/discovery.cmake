# Java registration, process lookup and memory trimming: the parts of discovery and
# retitling that need the operating system but no window system.
target_sources(tavrin_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linux/JavaRegistration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/MemoryTrim.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/ProcessLookup.cpp
)
