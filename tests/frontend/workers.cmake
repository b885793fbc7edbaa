# The worker threads of the Win32 windows, toolkit-free, on real threads.
tavrin_add_test(test_frontend_workers
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/WorkerThreadsTest.cpp
    LIBS tavrin_frontend)
