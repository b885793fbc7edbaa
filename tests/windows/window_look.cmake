# The blurred window background against the Linux front end's for the same pictures, pixel by
# pixel; the Linux dump program is found in the Linux build the launcher above belongs to.
add_executable(tavrin-background-dump ${CMAKE_CURRENT_SOURCE_DIR}/BackgroundDump.cpp)
target_link_libraries(tavrin-background-dump PRIVATE tavrin_winshell)
target_link_options(tavrin-background-dump PRIVATE -municode)
get_filename_component(_linux_build "${_linux_launcher}" DIRECTORY)
get_filename_component(_linux_build "${_linux_build}" DIRECTORY)
add_test(NAME windows_background_as_on_linux
    COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/compare-background-with-linux.py
            ${_linux_build}/tests/shell/tavrin-background-dump ${_linux_mode}
            ${TAVRIN_WINE_RUN} ${TAVRIN_WINE_STATE} $<TARGET_FILE:tavrin-background-dump>
            ${TAVRIN_TEST_DATA_DIR} ${CMAKE_SOURCE_DIR}/src/shell/resources)
set_tests_properties(windows_background_as_on_linux PROPERTIES
    FIXTURES_REQUIRED wine_prefix TIMEOUT 180 SKIP_RETURN_CODE 77)

# Every control and font at the monitor's scale, and the lists drawn like the input boxes: at
# 100 % in the run's prefix, and at 150 % (DPI 144) in a prefix of its own.
add_executable(tavrin-win32-scale-test ${CMAKE_CURRENT_SOURCE_DIR}/Win32WindowScaleTest.cpp
                                       ${CMAKE_BINARY_DIR}/winshell/BuiltInPictures.rc)
target_link_libraries(tavrin-win32-scale-test PRIVATE tavrin_winshell GTest::gtest GTest::gtest_main)
target_include_directories(tavrin-win32-scale-test PRIVATE ${_tests})
add_test(NAME tavrin-win32-scale-test-100
    COMMAND sh ${_tests}/shell/with-xvfb.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/run-on-wine-desktop.sh
            ${TAVRIN_WINE_RUN} ${TAVRIN_WINE_STATE} $<TARGET_FILE:tavrin-win32-scale-test>)
set_tests_properties(tavrin-win32-scale-test-100 PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 240)
# (A prefix of its own: the DPI is the whole prefix's. TAVRIN_SCREENSHOT_DIR in the test's
# environment gets windows-main-150.png and windows-settings-150.png.)
add_test(NAME tavrin-win32-scale-test-150
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/in-own-prefix-at-dpi.sh 144 ${CMAKE_BINARY_DIR}/wine-dpi144
            ${TAVRIN_WINE_RUN} $<TARGET_FILE:tavrin-win32-scale-test>)
set_tests_properties(tavrin-win32-scale-test-150 PROPERTIES TIMEOUT 300)

# A game launched from the main window: the title strip's steps, the character question, the
# crash dialog and the output window, against the Python account services.
add_executable(tavrin-win32-game-test ${CMAKE_CURRENT_SOURCE_DIR}/Win32GameWindowsTest.cpp
                                      ${CMAKE_BINARY_DIR}/winshell/BuiltInPictures.rc)
target_link_libraries(tavrin-win32-game-test PRIVATE tavrin_winshell ${TAVRIN_ZLIB_STATIC} GTest::gtest
                                                     GTest::gtest_main)
target_include_directories(tavrin-win32-game-test PRIVATE ${TAVRIN_ZLIB_INCLUDE})
target_include_directories(tavrin-win32-game-test PRIVATE ${_tests})
target_compile_definitions(tavrin-win32-game-test PRIVATE
    TAVRIN_LOGIN_MODULE_DIR="Z:$<TARGET_FILE_DIR:tavrin-login>"
    TAVRIN_FAKE_GAME="Z:$<TARGET_FILE:tavrin-fake-game>")
add_dependencies(tavrin-win32-game-test tavrin-login tavrin-fake-game)
add_test(NAME tavrin-win32-game-test
    COMMAND sh ${_tests}/shell/with-xvfb.sh
            bash ${CMAKE_CURRENT_SOURCE_DIR}/with-account-services.sh
            bash ${CMAKE_CURRENT_SOURCE_DIR}/run-on-wine-desktop.sh
            ${TAVRIN_WINE_RUN} ${TAVRIN_WINE_STATE} $<TARGET_FILE:tavrin-win32-game-test>)
set_tests_properties(tavrin-win32-game-test PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 300)

# The zip players get (scripts/package-windows.sh), double-clicked in a fresh prefix: the main
# window opens, launches the fake game and opens its settings over the mask.
add_executable(tavrin-double-click-driver ${CMAKE_CURRENT_SOURCE_DIR}/DoubleClickDriver.cpp)
target_include_directories(tavrin-double-click-driver PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_options(tavrin-double-click-driver PRIVATE -municode)
target_link_libraries(tavrin-double-click-driver PRIVATE user32)
add_dependencies(tavrin-double-click-driver tavrin-fake-game)
add_test(NAME windows_double_clicked_zip
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/double-click-zip.sh ${CMAKE_BINARY_DIR}/wine-double-click
            ${TAVRIN_WINE_RUN} $<TARGET_FILE:tavrin-double-click-driver>
            $<TARGET_FILE:tavrin-fake-game>)
set_tests_properties(windows_double_clicked_zip PROPERTIES TIMEOUT 420)

# The main window's start with its background cached: the background and the built-in head
# show without the imaging component, which loads at the first picture that needs it.
add_executable(tavrin-win32-start-test ${CMAKE_CURRENT_SOURCE_DIR}/Win32WindowStartTest.cpp
                                       ${CMAKE_BINARY_DIR}/winshell/BuiltInPictures.rc)
target_link_libraries(tavrin-win32-start-test PRIVATE tavrin_winshell GTest::gtest GTest::gtest_main)
target_include_directories(tavrin-win32-start-test PRIVATE ${_tests})
add_test(NAME tavrin-win32-start-test
    COMMAND sh ${_tests}/shell/with-xvfb.sh bash ${CMAKE_CURRENT_SOURCE_DIR}/run-on-wine-desktop.sh
            ${TAVRIN_WINE_RUN} ${TAVRIN_WINE_STATE} $<TARGET_FILE:tavrin-win32-start-test>)
set_tests_properties(tavrin-win32-start-test PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 180)

# The install window and the launch's file step over WinHTTP, against the tests' file servers
# on the Linux side, with the real services binding.
add_executable(tavrin-win32-download-test ${CMAKE_CURRENT_SOURCE_DIR}/Win32DownloadWindowsTest.cpp
                                          ${CMAKE_BINARY_DIR}/winshell/BuiltInPictures.rc)
target_link_libraries(tavrin-win32-download-test PRIVATE tavrin_winshell GTest::gtest
                                                         GTest::gtest_main)
target_include_directories(tavrin-win32-download-test PRIVATE ${_tests})
target_compile_definitions(tavrin-win32-download-test PRIVATE
    TAVRIN_LOGIN_MODULE_DIR="Z:$<TARGET_FILE_DIR:tavrin-login>"
    TAVRIN_FAKE_GAME="Z:$<TARGET_FILE:tavrin-fake-game>")
add_dependencies(tavrin-win32-download-test tavrin-login tavrin-fake-game)
add_test(NAME tavrin-win32-download-test
    COMMAND sh ${_tests}/shell/with-xvfb.sh
            bash ${CMAKE_CURRENT_SOURCE_DIR}/with-download-servers.sh --command
            bash ${CMAKE_CURRENT_SOURCE_DIR}/run-on-wine-desktop.sh
            ${TAVRIN_WINE_RUN} ${TAVRIN_WINE_STATE} $<TARGET_FILE:tavrin-win32-download-test>)
set_tests_properties(tavrin-win32-download-test PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 300)
