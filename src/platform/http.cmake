# The transport under both HTTP clients (common/http.cmake): libcurl on Linux, WinHTTP on
# Windows. Either is loaded by the first exchange (platform/SystemLibrary), not linked, so the
# program starts without it; only libcurl's headers are used here.
if(WIN32)
    add_library(tavrin_platform_http ${CMAKE_CURRENT_LIST_DIR}/windows/HttpTransfer.cpp)
else()
    pkg_check_modules(TAVRIN_CURL REQUIRED IMPORTED_TARGET libcurl)
    add_library(tavrin_platform_http ${CMAKE_CURRENT_LIST_DIR}/linux/CurlLibrary.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/linux/HttpTransfer.cpp)
    target_include_directories(tavrin_platform_http PRIVATE ${TAVRIN_CURL_INCLUDE_DIRS})
endif()
target_include_directories(tavrin_platform_http PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_platform_http PUBLIC tavrin_platform)

# Many transfers at once for the download engine (net/Downloads.h), over the same library.
target_sources(tavrin_platform_http PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileTransfers.cpp)
if(WIN32)
    target_sources(tavrin_platform_http PRIVATE ${CMAKE_CURRENT_LIST_DIR}/windows/FileTransfers.cpp)
else()
    target_sources(tavrin_platform_http PRIVATE ${CMAKE_CURRENT_LIST_DIR}/linux/FileTransfers.cpp)
endif()
