# The worker threads of a front end without a thread pool of its own (the Win32 windows).
list(APPEND _frontend_sources ${CMAKE_CURRENT_LIST_DIR}/WorkerThreads.cpp)
