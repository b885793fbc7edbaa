# Account login, the session record, the service endpoints and the remembered password; the
# third-party account service (its API root and metadata), character choice and the agent jar.
add_library(tavrin_account
    ${CMAKE_CURRENT_LIST_DIR}/LaunchSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServiceEndpoints.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccountLogin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RememberedPassword.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginForLaunch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccountService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CharacterLogin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServiceLogin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AgentJarPlace.cpp
)
target_include_directories(tavrin_account PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_account PUBLIC tavrin_common tavrin_platform tavrin_settings)
