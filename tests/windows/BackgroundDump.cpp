// Writes the window background that the Win32 front end makes from a picture, as raw pixels,
// so that a test can set it beside the other front end's for the same picture:
//   tavrin-background-dump.exe PICTURE WIDTH HEIGHT RADIUS OUT
// OUT gets WIDTH x HEIGHT pixels, top row first, four bytes each in the order B, G, R, A.

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "winshell/WindowBackground.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: tavrin-background-dump PICTURE WIDTH HEIGHT RADIUS OUT\n");
        return 2;
    }
    std::ifstream in(std::filesystem::path(argv[1]), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read the picture\n");
        return 1;
    }
    const int width = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    const int height = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    const int radius = static_cast<int>(std::wcstol(argv[4], nullptr, 10));
    const tavrin::winshell::Picture background =
        tavrin::winshell::BlurredWindowBackground(bytes, width, height, radius);
    if (background.width != width || background.height != height) {
        std::fprintf(stderr, "no background of %dx%d\n", width, height);
        return 1;
    }
    std::ofstream out(std::filesystem::path(argv[5]), std::ios::binary);
    out.write(reinterpret_cast<const char*>(background.pixels.data()),
              static_cast<std::streamsize>(background.pixels.size() * 4));
    return out.good() ? 0 : 1;
}
