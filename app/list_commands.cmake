# --list-versions and --list-java: the launcher's version and Java lists on the command line.
target_sources(tavrin-launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ListCommands.cpp)
target_link_libraries(tavrin-launcher PRIVATE tavrin_discovery)
