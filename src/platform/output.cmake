# The command line's text to standard output and error (on Windows a console is written in
# UTF-16, whole lines at a time, by the same line assembly).
target_sources(tavrin_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ConsoleLineAssembler.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/linux/StandardOutput.cpp)
