# Without arguments tavrin-launcher opens its windows, when the windows are built.
if(TARGET tavrin_shell)
    find_package(Qt6 REQUIRED COMPONENTS Widgets Gui Concurrent)
    target_sources(tavrin-launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR}/GuiMain.cpp)
    target_link_libraries(tavrin-launcher PRIVATE tavrin_shell)
    target_compile_definitions(tavrin-launcher PRIVATE TAVRIN_WITH_GUI)
endif()
