# The real program closed from its main window while a login, a background load or a game is
# under way: it ends soon with status 0 and the game goes on, against the Python account
# services; and the window scheduler's own rules over a real window and real threads.
add_executable(tavrin-win32-close-test ${CMAKE_CURRENT_SOURCE_DIR}/Win32CloseTest.cpp
                                       ${CMAKE_CURRENT_SOURCE_DIR}/FrameSchedulerTest.cpp)
target_link_libraries(tavrin-win32-close-test PRIVATE tavrin_winshell tavrin_account tavrin_platform
                                                      GTest::gtest GTest::gtest_main)
target_include_directories(tavrin-win32-close-test PRIVATE ${_tests} ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(tavrin-win32-close-test PRIVATE
    TAVRIN_PROGRAM_DIR="Z:$<TARGET_FILE_DIR:tavrin-launcher>"
    TAVRIN_FAKE_GAME="Z:$<TARGET_FILE:tavrin-fake-game>")
add_dependencies(tavrin-win32-close-test tavrin-launcher tavrin-login tavrin-fake-game)
add_test(NAME tavrin-win32-close-test
    COMMAND sh ${_tests}/shell/with-xvfb.sh
            bash ${CMAKE_CURRENT_SOURCE_DIR}/with-account-services.sh
            bash ${CMAKE_CURRENT_SOURCE_DIR}/run-on-wine-desktop.sh
            ${TAVRIN_WINE_RUN} ${TAVRIN_WINE_STATE} $<TARGET_FILE:tavrin-win32-close-test>)
set_tests_properties(tavrin-win32-close-test PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 300)
