# Tests of the Windows secret store, the registry's Java runtimes and WinHTTP, included from
# this folder's CMakeLists.txt.

# The store's round trip is the same test as on Linux; the entry's form is Windows' own.
tavrin_add_windows_test(test_platform_secret
    SOURCES ${_tests}/platform/SecretStoreTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CredentialEntryTest.cpp
    LIBS tavrin_platform_secret)

# Registers runtimes with `reg add`, once under the real JavaSoft key: no other test may
# register Java there at the same time.
tavrin_add_windows_test(test_platform_java_registry
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/JavaSoftRegistryTest.cpp LIBS tavrin_platform)
set_tests_properties(test_platform_java_registry PROPERTIES RESOURCE_LOCK javasoft_registry)
if(TARGET tavrin_discovery)
    tavrin_add_windows_test(test_discovery_java_registry
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/JavaRegistryDiscoveryTest.cpp
        LIBS tavrin_discovery tavrin_platform)
    set_tests_properties(test_discovery_java_registry PROPERTIES RESOURCE_LOCK javasoft_registry)
endif()

# Both HTTP clients over WinHTTP against the Python servers, which the wrapper runs on the
# Linux side; the test adds the servers' certificate to the prefix's root store.
add_executable(test_net_winhttp ${CMAKE_CURRENT_LIST_DIR}/WinHttpClientTest.cpp)
target_link_libraries(test_net_winhttp PRIVATE tavrin_http crypt32 GTest::gtest GTest::gtest_main)
target_include_directories(test_net_winhttp PRIVATE ${_tests})
add_test(NAME test_net_winhttp
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/with-http-servers.sh ${TAVRIN_WINE_RUN}
            ${TAVRIN_WINE_STATE} $<TARGET_FILE:test_net_winhttp>)
set_tests_properties(test_net_winhttp PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 240)

# The download engine over WinHTTP (bodies streamed to disk) against two fault-mode file
# servers, which the wrapper runs on the Linux side.
if(TARGET tavrin_http)
    add_executable(test_net_winhttp_downloads ${CMAKE_CURRENT_LIST_DIR}/WinHttpDownloadsTest.cpp)
    target_link_libraries(test_net_winhttp_downloads PRIVATE tavrin_http GTest::gtest
                                                             GTest::gtest_main)
    target_include_directories(test_net_winhttp_downloads PRIVATE ${_tests})
    add_test(NAME test_net_winhttp_downloads
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/with-download-servers.sh ${TAVRIN_WINE_RUN}
                ${TAVRIN_WINE_STATE} $<TARGET_FILE:test_net_winhttp_downloads>)
    set_tests_properties(test_net_winhttp_downloads PROPERTIES FIXTURES_REQUIRED wine_prefix
                                                               TIMEOUT 240)
endif()
