#pragma once

// What the Win32 window tests share beside WindowDriving.h: places of controls, the screen's
// pixels and screenshots, and a folder of the test's own.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "WindowDriving.h"
#include "platform/windows/WideText.h"
#include "winshell/Picture.h"
#include "winshell/PictureCodec.h"

namespace tavrin::test {

// The control's place in its parent's client area.
inline RECT PlaceIn(HWND parent, HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The window as it is on the screen.
inline winshell::Picture ScreenPixels(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    winshell::Picture picture;
    picture.width = place.right - place.left;
    picture.height = place.bottom - place.top;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, place.left, place.top, SRCCOPY);
    GdiFlush();
    std::copy_n(static_cast<std::uint32_t*>(bits), picture.pixels.size(), picture.pixels.data());
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

// The window as PNG into the folder named by TAVRIN_SCREENSHOT_DIR, when the test's
// environment names one (the README's pictures); whether it was written.
inline bool SaveScreenshotIfAsked(HWND window, const std::string& name) {
    const char* folder = std::getenv("TAVRIN_SCREENSHOT_DIR");
    if (folder == nullptr) {
        return false;
    }
    const std::string png = winshell::EncodePng(ScreenPixels(window));
    std::ofstream out(std::filesystem::u8path(folder) / name, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    return !png.empty() && out.good();
}

// A folder of its own for each test, removed after.
class TempFolder {
  public:
    TempFolder() {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        m_path =
            std::filesystem::path(base) / ("tavrin-win32-" + std::to_string(GetCurrentProcessId()) +
                                           "-" + std::to_string(s_next++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string Utf8() const { return windows::WideToUtf8(m_path.wstring()); }
    const std::filesystem::path& Path() const { return m_path; }

  private:
    static inline int s_next = 0;
    std::filesystem::path m_path;
};

}  // namespace tavrin::test
