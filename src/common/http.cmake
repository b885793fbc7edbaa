# Regular expressions, cookies and URL splitters stay in the core; the HTTP clients are a
# library of their own over the system's transport (platform/HttpTransfer.h), so that code
# without network starts without the system's HTTP library and what it brings in.
target_sources(tavrin_common PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RegexObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Cookies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlParts.cpp
)

add_library(tavrin_http
    ${CMAKE_CURRENT_LIST_DIR}/HttpClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimpleHttpClient.cpp
)
target_include_directories(tavrin_http PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tavrin_http PUBLIC tavrin_common tavrin_platform tavrin_platform_http)
