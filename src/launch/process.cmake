# The game process and its output reader, the launch log, natives extraction and the driver.
target_sources(tavrin_launch PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameProcess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchState.cpp
)
