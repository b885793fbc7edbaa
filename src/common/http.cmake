# HTTP clients, cookies, URL splitters and the regular-expression object (libcurl underneath).
pkg_check_modules(TAVRIN_CURL REQUIRED IMPORTED_TARGET libcurl)
target_sources(tavrin_common PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RegexObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Cookies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlParts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CurlTransfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HttpClient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimpleHttpClient.cpp
)
target_link_libraries(tavrin_common PRIVATE PkgConfig::TAVRIN_CURL)
