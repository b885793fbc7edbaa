tavrin_add_test(test_launch_core
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SplitCommandLineTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/VersionManifestTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LibrariesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LaunchArgumentsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RealManifestsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ModernVersionsTest.cpp
    LIBS tavrin_launch)

# The --print-command front end, run as a process from a copy of the built launcher.
tavrin_add_test(test_launch_print_command
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintCommandTest.cpp
    LIBS tavrin_launch)
target_compile_definitions(test_launch_print_command
    PRIVATE TAVRIN_LAUNCHER_BINARY="$<TARGET_FILE:tavrin-launcher>")
add_dependencies(test_launch_print_command tavrin-launcher)
