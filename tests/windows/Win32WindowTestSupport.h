#pragma once

// What the Win32 window tests share: running the window messages until a condition holds,
// clicks through the controls' own notifications, reading controls back, and screenshots.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/windows/WideText.h"
#include "winshell/Picture.h"
#include "winshell/PictureCodec.h"

namespace tavrin::test {

// Runs the window messages until `done` holds or `seconds` have passed; whether it held.
inline bool PumpUntil(const std::function<bool()>& done, int seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// A click on a window's control, as the control itself tells its window.
inline void Click(HWND window, int id) {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

inline std::string ClassOf(HWND window) {
    wchar_t type[64] = {};
    GetClassNameW(window, type, 64);
    return windows::WideToUtf8(type);
}

inline std::string TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return windows::WideToUtf8(text);
}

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
