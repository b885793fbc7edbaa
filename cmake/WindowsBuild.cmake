# The Windows build (preset "windows", cross-built with cmake/mingw-w64-x86_64.cmake): the
# core libraries, the platform layer's windows/ folder and the command-line program, and
# their tests under Wine (tests/windows/). The Linux-only pieces (the Qt windows, the skin,
# X11, libsecret, libcurl) are not built here; the Win32 windows come later.
#
# Included from the top-level CMakeLists.txt instead of the folders' own build files, which
# describe the Linux build; the sources below are the same files, the platform folder is
# windows/.

# Windows 10 is the oldest system the program is for; Unicode calls only.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# Tests with Chinese paths and texts are written in UTF-8 and must stay UTF-8.
add_compile_options(-finput-charset=UTF-8 -fexec-charset=UTF-8)

# RapidJSON is header-only: only its own folder of the host's headers is visible, never the
# rest of /usr/include (those headers are for Linux).
set(_tavrin_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_tavrin_host_headers}")
file(CREATE_LINK /usr/include/rapidjson "${_tavrin_host_headers}/rapidjson" SYMBOLIC)
include_directories(SYSTEM "${_tavrin_host_headers}")

# The main thread gets the 8 MB stack it has on Linux (Windows gives 1 MB): the standard
# library's regular expressions recurse once per character they match.
add_link_options(-Wl,--stack,8388608)

find_package(Threads REQUIRED)
find_library(TAVRIN_ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(TAVRIN_ZLIB_INCLUDE NAMES zlib.h REQUIRED)

set(_src "${CMAKE_SOURCE_DIR}/src")
set(_win "${_src}/platform/windows")

add_library(tavrin_common
    ${_src}/common/Text.cpp
    ${_src}/common/Encoding.cpp
    ${_win}/CharsetDecoder.cpp
    ${_win}/WideText.cpp
    ${_src}/common/JsonDocument.cpp
    ${_src}/common/Md5.cpp
    ${_src}/common/RegexObject.cpp
    ${_src}/common/Cookies.cpp
    ${_src}/common/UrlParts.cpp
)
target_include_directories(tavrin_common PUBLIC ${_src})
target_link_libraries(tavrin_common PUBLIC Threads::Threads)

include(${CMAKE_SOURCE_DIR}/cmake/WindowsServices.cmake)

enable_testing()
add_subdirectory(tests/windows)
