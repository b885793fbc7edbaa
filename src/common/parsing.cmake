# Regular expressions, cookies and URL splitters: pure text work the HTTP clients (src/net) and
# the core share.
target_sources(tavrin_common PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RegexObject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Cookies.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlParts.cpp
)
