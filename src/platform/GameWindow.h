#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tavrin {

// A top-level window of the desktop; 0 stands for "no window".
using WindowHandle = unsigned long;

// The titles a window carries: the legacy one and the UTF-8 one that current desktops show.
struct WindowTitles {
    std::string legacyName;  // WM_NAME, decoded into UTF-8
    std::string utf8Name;    // _NET_WM_NAME; empty when the window has none
};

// One connection to the desktop's window system, for finding the game's window and setting
// its title. Owns the connection and closes it on destruction.
//
// Without a window system (no DISPLAY, or the connection cannot be made, or it broke later)
// the object is not open, every search finds no window and every change fails; nothing
// ends the program, including windows that vanish while they are used.
//
// Threads: one object belongs to one thread at a time; separate objects may be used on
// separate threads.
class WindowDisplay {
  public:
    // Connects to `displayName` (such as ":1"), or to the display that DISPLAY names when it
    // is empty.
    explicit WindowDisplay(const std::string& displayName = {});
    ~WindowDisplay();
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    // True while the connection stands.
    bool IsOpen() const;

    // The first visible top-level window (topmost first) that belongs to one of `processIds`,
    // searched again and again until `timeoutMs` has passed (at least one search); 0 when
    // none was found in time. Under a window manager that wraps clients in frames the
    // client window inside the frame is returned.
    WindowHandle FindProcessWindow(const std::vector<int>& processIds, int timeoutMs);
    WindowHandle FindProcessWindow(int processId, int timeoutMs) {
        return FindProcessWindow(std::vector<int>{processId}, timeoutMs);
    }

    // Sets both titles of `window` to `utf8Title` (UTF-8). False when the window is gone or
    // the display is not open.
    bool SetWindowTitle(WindowHandle window, const std::string& utf8Title);

    // Both titles of `window`; empty texts when it has none or is gone.
    WindowTitles ReadWindowTitles(WindowHandle window);

    // The id of the process that owns `window`: the window system's record of the client,
    // else the window's own _NET_WM_PID; 0 when neither is known.
    int WindowProcessId(WindowHandle window);

    struct Connection;  // the window system's connection and what it knows; opaque

  private:
    std::unique_ptr<Connection> m_connection;
};

}  // namespace tavrin
