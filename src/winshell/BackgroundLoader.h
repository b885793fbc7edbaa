#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include "winshell/Picture.h"

namespace tavrin::winshell {

// Puts the blurred background behind a launcher window without holding up its start: on a
// worker thread it reads the cache file, or decodes and blurs the picture (the file
// `backgroundImage`, or the built-in one when that is empty) and writes the cache; then
// `shown` gets the picture (empty when the file is missing or no picture) on the window's
// thread. Nothing arrives once the window is gone. The caller keeps the returned thread and
// lets it end with the window's owner, so no file is written after the windows are gone.
[[nodiscard]] std::jthread LoadBackgroundLater(HWND window, std::string backgroundImage,
                                               std::string cachePath,
                                               std::function<void(Picture)> shown);

// The radius of the launcher's background blur, measured on the picture at its own size.
inline constexpr int kBackgroundRadius = 150;

}  // namespace tavrin::winshell
