# --list-java run as a process from a copy of the built launcher, over fixture runtimes.
tavrin_add_test(test_discovery_list_java
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ListJavaCommandTest.cpp
    LIBS tavrin_discovery)
target_include_directories(test_discovery_list_java PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_discovery_list_java
    PRIVATE TAVRIN_LAUNCHER_BINARY="$<TARGET_FILE:tavrin-launcher>")
add_dependencies(test_discovery_list_java tavrin-launcher)
