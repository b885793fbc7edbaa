# UTF-8 checks, UTF-16, Base64 and charset decoding (iconv from the C library).
target_sources(tavrin_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Encoding.cpp)
# The charset decoder is the system's own (platform/CharsetDecoder.h) but belongs to this
# library: the platform library sits above common.
target_sources(tavrin_common PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/linux/CharsetDecoder.cpp)
