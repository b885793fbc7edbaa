/*
 * Declares DPI awareness and finds the DPI to scale by. The newer user32 calls are looked up by
 * name at run time, so the program still starts where they are missing. The DPI falls back step by
 * step: the window's own, then the system's, then the screen device's horizontal pixels per inch,
 * then 96.
 */
#include "winshell/Dpi.h"

namespace tavrin::winshell {
namespace {

template <typename Function>
Function User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

void DeclareDpiAwareness() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (auto set = User32Function<SetContext>("SetProcessDpiAwarenessContext")) {
        // Per-monitor V2 first, then the first per-monitor context if that is refused;
        // SetProcessDPIAware only when both fail or the call is missing.
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
            set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) {
            return;
        }
    }
    SetProcessDPIAware();
}

UINT WindowDpi(HWND window) {
    using ForWindow = UINT(WINAPI*)(HWND);
    using ForSystem = UINT(WINAPI*)();
    if (window != nullptr) {
        if (auto forWindow = User32Function<ForWindow>("GetDpiForWindow")) {
            if (UINT dpi = forWindow(window); dpi != 0) {
                return dpi;
            }
        }
    }
    if (auto forSystem = User32Function<ForSystem>("GetDpiForSystem")) {
        if (UINT dpi = forSystem(); dpi != 0) {
            return dpi;
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

}  // namespace tavrin::winshell
