# The main and settings windows' logic and the output feed, through fake views and a scheduler
# with a manual clock.
tavrin_add_test(test_frontend_logic
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/FakeScheduler.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FileStepTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GameOutputFeedTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/InstallWindowLogicTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MainWindowLogicTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowLogicTest.cpp
    LIBS tavrin_frontend)
