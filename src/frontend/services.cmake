# The windows' services over the real modules, shared by both front ends: the settings, the
# versions, the Java runtimes, the launch road, the game window's title, and the account module
# (logins, secret store, skin download). A library of its own, so the logic's tests link none of
# it; built with the windows.
if(TAVRIN_BUILD_GUI)
    add_library(tavrin_frontend_services
        ${CMAKE_CURRENT_LIST_DIR}/LauncherServices.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DirectAccountModule.cpp)
    target_include_directories(tavrin_frontend_services PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(tavrin_frontend_services PUBLIC
        tavrin_frontend tavrin_discovery tavrin_launch tavrin_launch_retitle tavrin_account
        tavrin_skin_download tavrin_skin_default tavrin_settings)
endif()
