#pragma once

#include <windows.h>

namespace tavrin::winshell {

// Declares the process aware of each monitor's DPI, so that text and controls are drawn at
// the monitor's own scale instead of being stretched by the system. The call exists from
// Windows 10 1703 on and is looked up at run time; older systems get system-wide awareness.
void DeclareDpiAwareness();

// The DPI of the monitor `window` is on (96 at 100 %), or the system's before it exists.
UINT WindowDpi(HWND window);

// A length of the 100 % layout at `dpi`.
inline int Scaled(int length, UINT dpi) {
    return MulDiv(length, static_cast<int>(dpi), 96);
}

}  // namespace tavrin::winshell
