# Java runtimes (where players keep them, their versions, which one a launch uses),
# installed versions, the utility object.
add_library(tavrin_discovery
    ${CMAKE_CURRENT_LIST_DIR}/ListSubdirectories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JavaRuntimeDiscovery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JavaRuntimeSearch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JavaVersion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JavaMatching.cpp
    ${CMAKE_CURRENT_LIST_DIR}/JavaRuntimeSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchJavaChooser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InstalledVersions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartVersion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LauncherUtilities.cpp
)
target_include_directories(tavrin_discovery PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_discovery PUBLIC tavrin_common tavrin_platform tavrin_launch)
