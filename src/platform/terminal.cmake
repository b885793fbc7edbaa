# Whether standard output is a terminal (the command line's QR code of the Microsoft login).
target_sources(tavrin_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/linux/Terminal.cpp)
