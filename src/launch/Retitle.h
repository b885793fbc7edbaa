#pragma once

#include <chrono>
#include <stop_token>
#include <string>

namespace tavrin {

struct RetitleOptions {
    // Pause between two passes; the game gets the title back at most this long after it put
    // its own one in place.
    std::chrono::milliseconds pause{250};
    // How long one pass looks for the game's window (it may not exist yet).
    int windowSearchTimeoutMs = 100;
    // The display to work on, such as ":1"; empty: the one DISPLAY names.
    std::string displayName;
    // Ends the loop early (the launcher is closing); the game keeps running.
    std::stop_token stop;
};

enum class RetitleEnd {
    kGameEnded,  // the game's process has ended
    kStopped,    // options.stop was requested first
};

// Keeps giving the window of the game that the launcher started (process `gamePid` or a
// process it started) the title `title` (UTF-8) while that game runs, so the game cannot
// put its own title back. Returns when the game has ended or a stop is requested. Other
// programs' windows, Java or not, are never touched.
//
// Without a window system it waits for the game to end, trying once a second to connect in
// case one appears (a busy server may also refuse a connection for a moment). Blocks the calling
// thread: run it on a worker, not on the user-interface thread.
RetitleEnd RetitleGameWindow(const std::string& title, int gamePid,
                             const RetitleOptions& options = {});

}  // namespace tavrin
