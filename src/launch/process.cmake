# The game process and its output reader, the launch log, natives extraction and the driver.
target_sources(tavrin_launch PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameEnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameOutputRing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameProcess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SecretMask.cpp
)

# Native-library jars are zip archives: libzip walks them, libdeflate inflates the entries.
pkg_check_modules(TAVRIN_LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(TAVRIN_LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Natives.cpp)
# The authentication agent's jar is checked by its manifest, read with libzip too.
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AuthlibAgent.cpp)
target_link_libraries(tavrin_launch PRIVATE PkgConfig::TAVRIN_LIBZIP PkgConfig::TAVRIN_LIBDEFLATE)

# The launch driver.
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LaunchDriver.cpp)
# The one launch road both front ends take.
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LaunchRoad.cpp)
