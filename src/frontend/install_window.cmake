# The install window's logic and its two services over the install core: the official version
# list and an install with its progress.
list(APPEND _frontend_sources ${CMAKE_CURRENT_LIST_DIR}/InstallWindowLogic.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OfficialInstall.cpp)
