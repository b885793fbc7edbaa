# The Windows platform pieces that reach the system's services, included from
# WindowsBuild.cmake once tavrin_platform exists: the registry's Java runtimes, the Credential
# Manager and WinHTTP. advapi32 and winhttp.dll are loaded on first
# use (platform/SystemLibrary), never linked, so the commands that need none of them start
# without them.
target_sources(tavrin_platform PRIVATE ${_win}/JavaRegistration.cpp)

add_library(tavrin_platform_secret ${_win}/SecretStore.cpp)
target_link_libraries(tavrin_platform_secret PUBLIC tavrin_platform)

# Both HTTP clients over the WinHTTP transport.
add_library(tavrin_platform_http ${_win}/HttpTransfer.cpp ${_src}/platform/FileTransfers.cpp
    ${_win}/FileTransfers.cpp)
target_link_libraries(tavrin_platform_http PUBLIC tavrin_platform)
add_library(tavrin_http ${_src}/net/HttpClient.cpp ${_src}/net/SimpleHttpClient.cpp
    ${_src}/net/Downloads.cpp ${_src}/net/DownloadSources.cpp)
target_link_libraries(tavrin_http PUBLIC tavrin_common tavrin_platform tavrin_platform_http)

# Completing a version's files through the download engine.
add_library(tavrin_launch_files
    ${_src}/launch/CompleteVersion.cpp
    ${_src}/launch/InstallVersion.cpp
    ${_src}/launch/InstallSettings.cpp
)
target_link_libraries(tavrin_launch_files PUBLIC tavrin_launch tavrin_http)
