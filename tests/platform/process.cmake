# Process lookup and the registered Java, against real processes and real link chains.
tavrin_add_test(test_platform_process
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProcessLookupTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/JavaRegistrationTest.cpp
    LIBS tavrin_platform)
target_include_directories(test_platform_process PRIVATE ${CMAKE_SOURCE_DIR}/tests)
