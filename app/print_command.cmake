# --print-command: the argument text of a launch, for scripts and for checking a version.
target_sources(tavrin-launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR}/PrintCommand.cpp)
target_link_libraries(tavrin-launcher PRIVATE tavrin_launch tavrin_settings)
