# Both HTTP clients against the Python HTTP(S) servers of tests/support.
tavrin_add_test(test_net_http
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/HttpClientTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SimpleHttpClientTest.cpp
    LIBS tavrin_http tavrin_test_support)
