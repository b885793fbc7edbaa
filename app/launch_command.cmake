# --launch: one launch of a version without windows, its output on stdout.
target_sources(tavrin-launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LaunchCommand.cpp)
target_link_libraries(tavrin-launcher PRIVATE tavrin_launch tavrin_settings)
