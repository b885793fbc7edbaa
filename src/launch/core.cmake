# Manifests and version chain, libraries and classpath, command-line assembly and splitting.
target_sources(tavrin_launch PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionManifest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Libraries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SplitCommandLine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchArguments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Rules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ModernArguments.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Log4jMend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrepareLaunch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RemoteVersions.cpp
)
# The launch request is filled from the settings record.
target_link_libraries(tavrin_launch PUBLIC tavrin_settings)
