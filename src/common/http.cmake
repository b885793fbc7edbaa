# Regular expressions, cookies and URL splitters stay in the core; the HTTP clients (libcurl
# underneath) are a library of their own, so that code without network starts without libcurl
# and what it brings in.
target_sources(tavrin_common PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RegexObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Cookies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlParts.cpp
)

pkg_check_modules(TAVRIN_CURL REQUIRED IMPORTED_TARGET libcurl)
add_library(tavrin_http
    ${CMAKE_CURRENT_LIST_DIR}/CurlTransfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HttpClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimpleHttpClient.cpp
)
target_include_directories(tavrin_http PUBLIC ${CMAKE_SOURCE_DIR}/src)
# libcurl is loaded on the first exchange (platform/SystemLibrary), not linked: only its
# headers are used here.
target_include_directories(tavrin_http PRIVATE ${TAVRIN_CURL_INCLUDE_DIRS})
target_link_libraries(tavrin_http PUBLIC tavrin_common tavrin_platform)
