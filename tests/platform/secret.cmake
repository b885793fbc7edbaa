# The secret store against a real gnome-keyring in a private session bus (the wrapper script
# starts both), and once more in a process without any secret service.
add_executable(test_platform_secret ${CMAKE_CURRENT_LIST_DIR}/SecretStoreTest.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/SecretStoreUnavailableTest.cpp)
target_link_libraries(test_platform_secret PRIVATE tavrin_platform_secret GTest::gtest GTest::gtest_main)
add_test(NAME test_platform_secret
    COMMAND ${CMAKE_SOURCE_DIR}/tests/support/with-secret-service.sh
            $<TARGET_FILE:test_platform_secret> --gtest_filter=-*WithoutSecretService*)
add_test(NAME test_platform_secret_unavailable
    COMMAND env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tavrin-test-bus
            $<TARGET_FILE:test_platform_secret> --gtest_filter=*WithoutSecretService*)
set_tests_properties(test_platform_secret test_platform_secret_unavailable PROPERTIES TIMEOUT 120)
