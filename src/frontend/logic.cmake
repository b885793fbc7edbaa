# The main window's and the settings window's logic, the crash report and the output feed.
list(APPEND _frontend_sources
    ${CMAKE_CURRENT_LIST_DIR}/ChangeLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CrashReport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameOutputFeed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowLogic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowLogic.cpp
)
list(APPEND _frontend_libs tavrin_launch tavrin_platform)
