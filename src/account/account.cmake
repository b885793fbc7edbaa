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
    ${CMAKE_CURRENT_LIST_DIR}/OfflinePlayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MicrosoftEndpoints.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MicrosoftReplies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LoginCancel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MicrosoftLogin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MicrosoftAccount.cpp
)
target_include_directories(tavrin_account PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_account PUBLIC tavrin_common tavrin_platform tavrin_settings)

# The Microsoft application id this build logs in as; empty: the player sets MicrosoftClientId.
set(TAVRIN_MSA_CLIENT_ID "" CACHE STRING "Microsoft (Azure) application id of the Microsoft login")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/MicrosoftEndpoints.cpp PROPERTIES
    COMPILE_DEFINITIONS "TAVRIN_MSA_CLIENT_ID=\"${TAVRIN_MSA_CLIENT_ID}\"")
