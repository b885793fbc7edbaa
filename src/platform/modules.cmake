# Loading the launcher's own modules (the window, the login) from beside the program, and the
# system libraries that some facilities load on first use.
target_sources(tavrin_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/linux/DynamicLoader.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/linux/LoadableModule.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/linux/SystemLibrary.cpp)
target_link_libraries(tavrin_platform PRIVATE ${CMAKE_DL_LIBS})
