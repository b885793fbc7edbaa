# The game process and its output reader, the launch log, natives extraction and the driver.
target_sources(tavrin_launch PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GameEnd.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameOutputRing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameProcess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LaunchState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SecretMask.cpp
)

# Jars are zip archives, read by our own small reader: libdeflate inflates entries in one
# piece, zlib streams the rare large ones. (A general zip library would bring a crypto
# library into every start of the program for archive encryption that jars never use.)
# Both are linked in statically (Debian's archives are position-independent): a command that
# never opens a jar then maps no library for them at start-up.
find_library(TAVRIN_LIBDEFLATE_STATIC NAMES libdeflate.a REQUIRED)
find_library(TAVRIN_ZLIB_STATIC NAMES libz.a REQUIRED)
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ZipArchive.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/ZipInflateLibdeflate.cpp)
# Native-library jars are unpacked before a launch.
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Natives.cpp)
# The authentication agent's jar is checked by its manifest.
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AuthlibAgent.cpp)
target_link_libraries(tavrin_launch PRIVATE ${TAVRIN_LIBDEFLATE_STATIC} ${TAVRIN_ZLIB_STATIC})

# The launch driver.
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LaunchDriver.cpp)
# The one launch road both front ends take.
target_sources(tavrin_launch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/LaunchRoad.cpp)
