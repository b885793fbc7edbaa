/*
 * Covers a window's client area with a child window that paints a softened still copy of it. The
 * constructor captures the target into a 32-bit top-down DIB selected into a memory DC. It then
 * softens those pixels in place by shrinking and regrowing them, creates the child window and
 * stores this object in the window's user data. Procedure reads that pointer to blit the DIB on
 * each paint. The destructor clears the pointer before destroying the window, then releases the DC
 * and the bitmap.
 */
#include "winshell/WindowMask.h"

#include <algorithm>

#include "winshell/Picture.h"

namespace tavrin::winshell {
namespace {

constexpr const wchar_t* kMaskClass = L"TavrinWindowMask";
// The still image is shrunk by this much and grown back: soft, and cheap at any size.
constexpr int kSoftenDivisor = 4;

// The function-local static runs the lambda once per process, so the class is registered with the
// first procedure passed. A failed registration is not retried.
void RegisterMaskClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof(type);
        // CS_HREDRAW and CS_VREDRAW repaint the whole window on any resize. The black brush fills
        // the window when no image was captured.
        type.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        type.lpfnWndProc = procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        type.lpszClassName = kMaskClass;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

}  // namespace

WindowMask::WindowMask(HWND target) {
    if (!IsWindow(target)) {
        return;
    }
    RegisterMaskClass(&Procedure);
    RECT client{};
    GetClientRect(target, &client);
    // The client rectangle starts at 0,0, so right and bottom are the width and height.
    const int width = client.right;
    const int height = client.bottom;

    // The target as it shows now, children included.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at y*width in the bits, and the
    // pixels can be copied straight into the Picture and back.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_imageDc = CreateCompatibleDC(nullptr);
    if (m_image != nullptr && width > 0 && height > 0) {
        m_oldBitmap = SelectObject(m_imageDc, m_image);
        // PW_CLIENTONLY draws only the client area, which is the size the DIB was made for.
        PrintWindow(target, m_imageDc, PW_CLIENTONLY);
        // Makes sure GDI has finished drawing into the DIB before its bits are read directly.
        GdiFlush();
        Picture still;
        still.width = width;
        still.height = height;
        auto* pixels = static_cast<std::uint32_t*>(bits);
        still.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
        for (std::uint32_t& pixel : still.pixels) {
            // Alpha is forced to opaque, so scaling treats every captured pixel as fully covering.
            pixel |= 0xff000000u;
        }
        // Example: 800x600 shrinks to 200x150 and grows back to 800x600. std::max keeps a side of
        // 1 to 3 pixels at 1 instead of 0.
        const Picture small = ScalePicture(still, std::max(1, width / kSoftenDivisor),
                                           std::max(1, height / kSoftenDivisor));
        const Picture soft = ScalePicture(small, width, height);
        if (!soft.Empty()) {
            // The softened pixels overwrite the DIB in place. If scaling returned nothing, the
            // sharp capture stays.
            std::copy(soft.pixels.begin(), soft.pixels.end(), pixels);
        }
    }
    m_mask = CreateWindowExW(0, kMaskClass, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, width, height,
                             target, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_mask == nullptr) {
        return;
    }
    // Set after creation, so messages sent during CreateWindowExW find no object and go to
    // DefWindowProcW.
    SetWindowLongPtrW(m_mask, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // HWND_TOP puts the mask above the target's other children.
    SetWindowPos(m_mask, HWND_TOP, 0, 0, width, height, SWP_NOACTIVATE);
    ShowWindow(m_mask, SW_SHOWNOACTIVATE);
}

WindowMask::~WindowMask() {
    if (m_mask != nullptr && IsWindow(m_mask)) {
        // Cleared first, so messages sent while the window is being destroyed no longer reach this
        // object.
        SetWindowLongPtrW(m_mask, GWLP_USERDATA, 0);
        DestroyWindow(m_mask);
    }
    if (m_imageDc != nullptr) {
        if (m_oldBitmap != nullptr) {
            // The original bitmap is selected back before the DC is deleted, so m_image is no
            // longer selected anywhere when DeleteObject frees it.
            SelectObject(m_imageDc, m_oldBitmap);
        }
        DeleteDC(m_imageDc);
    }
    if (m_image != nullptr) {
        DeleteObject(m_image);
    }
}

LRESULT CALLBACK WindowMask::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* mask = reinterpret_cast<WindowMask*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // m_oldBitmap is set only when the capture was selected into m_imageDc. Without it, the
    // class's black brush and DefWindowProcW paint instead.
    if (mask != nullptr && message == WM_PAINT && mask->m_oldBitmap != nullptr) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        BitBlt(dc, 0, 0, client.right, client.bottom, mask->m_imageDc, 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    if (mask != nullptr && message == WM_ERASEBKGND && mask->m_oldBitmap != nullptr) {
        // Reporting the background as erased avoids a black fill just before the blit covers it.
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace tavrin::winshell
