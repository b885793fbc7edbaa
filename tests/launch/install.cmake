# Installing from a local copy of the version services (the version list, Fabric's meta).
tavrin_add_test(test_launch_install
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstallVersionTest.cpp
    LIBS tavrin_launch_files tavrin_test_support)

# The install commands, run from a copy of the built program; what they install is then
# started with the real Java runtime (the demo game stands in for the game).
tavrin_add_test(test_launch_install_command
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstallCommandTest.cpp
    LIBS tavrin_launch tavrin_test_support
)
add_dependencies(test_launch_install_command tavrin_demo tavrin-launcher)
target_compile_definitions(test_launch_install_command PRIVATE
    TAVRIN_DEMO_GAME_DIR="${TAVRIN_DEMO_GAME_DIR}"
    TAVRIN_DEMO_JAVA="${TAVRIN_DEMO_JAVA}"
    TAVRIN_LAUNCHER="$<TARGET_FILE:tavrin-launcher>")
