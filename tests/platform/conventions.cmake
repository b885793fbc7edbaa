tavrin_add_test(test_platform_conventions
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConventionsTest.cpp
    LIBS tavrin_platform)

# The console writer's line assembly (the writer itself is Windows' and is tested there).
tavrin_add_test(test_platform_console_lines
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ConsoleLineAssemblerTest.cpp
    LIBS tavrin_platform)
