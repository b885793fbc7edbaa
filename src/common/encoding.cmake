# UTF-8 checks, UTF-16, Base64 and charset decoding (iconv from the C library).
target_sources(tavrin_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Encoding.cpp)
