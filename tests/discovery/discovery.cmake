# Java runtimes (places, versions, the choice for a launch), folder listing, installed versions
# and the utility object on fixture trees.
tavrin_add_test(test_discovery
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/JavaRuntimeDiscoveryTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/JavaRuntimeSearchTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/JavaVersionTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/JavaMatchingTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ListSubdirectoriesTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/StartVersionTest.cpp
    LIBS tavrin_discovery)
target_include_directories(test_discovery PRIVATE ${CMAKE_SOURCE_DIR}/tests)
