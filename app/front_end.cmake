# What the command-line commands share: reading VERSION and --player, and the settings beside
# the program.
target_sources(tavrin-launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FrontEndContext.cpp)
target_link_libraries(tavrin-launcher PRIVATE tavrin_settings)
