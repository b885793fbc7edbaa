# The launcher's environment variables and program files on disk: what Java discovery needs
# to read JAVA_HOME and search PATH the way a shell does.
target_sources(tavrin_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linux/Environment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linux/ExecutableFile.cpp
)
