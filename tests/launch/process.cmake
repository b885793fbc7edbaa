# The game process, its output reader and the launch log.
tavrin_add_test(test_launch_process
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/GameProcessTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GameFeedbackTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LaunchLogTest.cpp
    LIBS tavrin_launch tavrin_test_support
)

# The zip reader, natives extraction and the authentication agent's jar check, with jars the
# tests make through libzip.
pkg_check_modules(TAVRIN_TEST_LIBZIP REQUIRED IMPORTED_TARGET libzip)
tavrin_add_test(test_launch_natives
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/NativesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AuthlibAgentTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ZipArchiveTest.cpp
    LIBS tavrin_launch tavrin_test_support PkgConfig::TAVRIN_TEST_LIBZIP
)
# The zip reader's archives are written once at build time by Python's zipfile.
set(_zip_archives ${CMAKE_CURRENT_BINARY_DIR}/zip-archives)
add_custom_command(
    OUTPUT ${_zip_archives}/written
    COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/zip/make_test_zips.py ${_zip_archives}
    COMMAND ${CMAKE_COMMAND} -E touch ${_zip_archives}/written
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/zip/make_test_zips.py
    COMMENT "Writing the zip reader's test archives")
add_custom_target(test_launch_zip_archives DEPENDS ${_zip_archives}/written)
add_dependencies(test_launch_natives test_launch_zip_archives)
target_compile_definitions(test_launch_natives PRIVATE TAVRIN_TEST_ZIP_ARCHIVES="${_zip_archives}")

# Launches of the real demo game with the real Java runtime.
# The front end is run from a copy of the built program.
tavrin_add_test(test_launch_e2e
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/LaunchE2eTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LaunchCommandTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Log4jConfigurationTest.cpp
    LIBS tavrin_launch tavrin_test_support
)
add_dependencies(test_launch_e2e tavrin_demo tavrin-launcher)
target_compile_definitions(test_launch_e2e PRIVATE
    TAVRIN_DEMO_GAME_DIR="${TAVRIN_DEMO_GAME_DIR}"
    TAVRIN_DEMO_JAVA="${TAVRIN_DEMO_JAVA}"
    TAVRIN_LAUNCHER="$<TARGET_FILE:tavrin-launcher>"
    TAVRIN_LOGIN_MODULE="$<TARGET_FILE:tavrin-login>"
    TAVRIN_TEST_JAVA_SOURCES="${CMAKE_CURRENT_LIST_DIR}/java")
