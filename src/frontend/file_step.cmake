# The window's file step before a launch: the download settings, the transfer and its
# progress in the title strip (the system's HTTP library loads only when a file is missing).
list(APPEND _frontend_sources ${CMAKE_CURRENT_LIST_DIR}/FileStep.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgressThrottle.cpp)
list(APPEND _frontend_libs tavrin_launch_files)
