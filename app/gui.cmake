# Without arguments tavrin-launcher opens its windows, when the windows are built. The windows
# and all they bring in (Qt, the skin, the secret store, HTTP, X11) live in a module beside the
# program (libtavrin-window.so), loaded only then.
if(TARGET tavrin_shell)
    # Qt targets are visible per folder: import them here too.
    find_package(Qt6 REQUIRED COMPONENTS Widgets Gui Concurrent)
    target_sources(tavrin-launcher PRIVATE ${CMAKE_CURRENT_LIST_DIR}/GuiMain.cpp)
    target_compile_definitions(tavrin-launcher PRIVATE TAVRIN_WITH_GUI)

    add_library(tavrin-window MODULE ${CMAKE_CURRENT_LIST_DIR}/WindowModule.cpp)
    tavrin_module_beside_program(tavrin-window)
    target_link_libraries(tavrin-window PRIVATE tavrin_shell)
endif()
