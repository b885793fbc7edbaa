#pragma once

#include <windows.h>

namespace tavrin::winshell {

// The mask over a window while another window is open above it: a child window covering the
// target's client area with a softened still image of what the target showed when the mask
// was made. It follows the target's size; it does not follow later changes of its content.
// Window thread only. Removing the mask (or its target going) destroys it.
class WindowMask {
  public:
    explicit WindowMask(HWND target);
    ~WindowMask();
    WindowMask(const WindowMask&) = delete;
    WindowMask& operator=(const WindowMask&) = delete;

    HWND Handle() const { return m_mask; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_mask = nullptr;
    HDC m_imageDc = nullptr;
    HBITMAP m_image = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
};

}  // namespace tavrin::winshell
