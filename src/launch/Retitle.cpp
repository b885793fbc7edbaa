#include "launch/Retitle.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/GameWindow.h"
#include "platform/ProcessLookup.h"

namespace tavrin {
namespace {

// Sleeps for `pause` or until a stop is requested; true when stopped.
bool PauseOrStop(std::chrono::milliseconds pause, const std::stop_token& stop) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    return wake.wait_for(lock, stop, pause, [] { return false; }) || stop.stop_requested();
}

}  // namespace

RetitleEnd RetitleGameWindow(const std::string& title, int gamePid, const RetitleOptions& options) {
    auto display = std::make_unique<WindowDisplay>(options.displayName);
    auto lastConnect = std::chrono::steady_clock::now();
    // A busy server may refuse a connection for a moment, and one may appear or come back
    // while the game runs: try again now and then.
    constexpr auto kReconnectPause = std::chrono::seconds(1);
    while (true) {
        if (options.stop.stop_requested()) {
            return RetitleEnd::kStopped;
        }
        if (!ProcessAlive(gamePid)) {
            return RetitleEnd::kGameEnded;
        }
        if (!display->IsOpen() &&
            std::chrono::steady_clock::now() - lastConnect >= kReconnectPause) {
            display = std::make_unique<WindowDisplay>(options.displayName);
            lastConnect = std::chrono::steady_clock::now();
        }
        if (display->IsOpen()) {
            // The window may belong to a process the game started, so the whole tree counts;
            // it is read afresh each pass because the game's children come and go.
            const WindowHandle window =
                display->FindProcessWindow(ProcessTree(gamePid), options.windowSearchTimeoutMs);
            if (window != 0) {
                // A window that vanished in between only fails this pass.
                display->SetWindowTitle(window, title);
            }
        }
        if (PauseOrStop(options.pause, options.stop)) {
            return RetitleEnd::kStopped;
        }
    }
}

}  // namespace tavrin
