# Helpers shared by tests of every folder: temporary directories, free ports, and the Python
# test servers of tests/support started as child processes (TestServer.h).
add_library(tavrin_test_support INTERFACE)
target_include_directories(tavrin_test_support INTERFACE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(tavrin_test_support INTERFACE
    TAVRIN_TEST_SUPPORT_DIR="${CMAKE_SOURCE_DIR}/tests/support")

tavrin_add_test(test_common_regex
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RegexObjectTest.cpp
    LIBS tavrin_common)

tavrin_add_test(test_common_url
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/CookiesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UrlPartsTest.cpp
    LIBS tavrin_common)
