# The launch's file step on the command line: missing files are fetched before the game starts
# (the system's HTTP library loads only when a file is actually missing).
target_sources(tavrin-launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileCompletion.cpp)
target_link_libraries(tavrin-launcher PRIVATE tavrin_launch_files)
# --list-remote, --install and --install-fabric: the official versions and installing them.
target_sources(tavrin-launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR}/InstallCommands.cpp)
