# Loading the launcher's own modules (the window, the login) from beside the program.
target_sources(tavrin_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/linux/LoadableModule.cpp)
target_link_libraries(tavrin_platform PRIVATE ${CMAKE_DL_LIBS})
