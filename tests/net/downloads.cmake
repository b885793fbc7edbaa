# The download engine against the fault-mode file server of tests/support.
tavrin_add_test(test_net_downloads
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DownloadsTest.cpp
    LIBS tavrin_http tavrin_test_support)
