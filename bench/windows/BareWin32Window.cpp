// The yardstick of the window benchmark: a bare Win32 window of the launcher's size with one
// Chinese label, started the way the launcher is (per-monitor DPI aware, the same font).
#include <windows.h>

namespace {

// Handles only WM_DESTROY, posting the quit message that ends the loop in wWinMain; every other
// message gets the default handling.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // The function is looked up at run time, so on a system whose user32 lacks it the call is
    // skipped and the window starts without per-monitor DPI awareness instead of failing to load.
    if (auto set = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")))) {
        set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    type.lpszClassName = L"BareWindow";
    RegisterClassExW(&type);
    // WS_VISIBLE makes the borderless popup visible as it is created, with no separate ShowWindow
    // call.
    HWND window = CreateWindowExW(0, L"BareWindow", L"Bare", WS_POPUP | WS_VISIBLE, 50, 50, 641,
                                  402, nullptr, nullptr, instance, nullptr);
    HWND label = CreateWindowExW(0, L"STATIC", L"启动游戏", WS_CHILD | WS_VISIBLE, 128, 56, 120, 32,
                                 window, nullptr, instance, nullptr);
    // A negative height asks GDI for that character height rather than cell height.
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"Microsoft YaHei");
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error; the loop ends on either.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
    }
    return 0;
}
