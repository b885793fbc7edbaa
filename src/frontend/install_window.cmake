# The install window's logic: the official version list and an install with its progress.
list(APPEND _frontend_sources ${CMAKE_CURRENT_LIST_DIR}/InstallWindowLogic.cpp)
