# Account login, the session record, the service endpoints and the remembered password.
add_library(tavrin_account
    ${CMAKE_CURRENT_LIST_DIR}/LaunchSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServiceEndpoints.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccountLogin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RememberedPassword.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginForLaunch.cpp
)
target_include_directories(tavrin_account PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_account PUBLIC tavrin_common tavrin_platform tavrin_settings)
