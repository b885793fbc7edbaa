#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "frontend/Scheduler.h"
#include "net/Downloads.h"

namespace tavrin {

// How often at most a window shows a transfer's progress anew: often enough to see it move,
// rarely enough that the window is not redrawn for every block received.
inline constexpr int kProgressEveryMs = 250;

// Hands a transfer's progress to a window: the first report at once, then at most one every
// kProgressEveryMs, and the last one (every file done) always; a report that would show the
// same figures as the last one shown is left out. Reports come from the transfer's threads;
// `show` runs on the UI thread. Shared by pointer between a logic and those threads.
class ProgressThrottle : public std::enable_shared_from_this<ProgressThrottle> {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `show` is called on the UI thread (through `postBox`) until Stop.
    ProgressThrottle(std::shared_ptr<PostBox> postBox,
                     std::function<void(const DownloadProgress& progress)> show,
                     Clock clock = &std::chrono::steady_clock::now);

    // Any thread.
    void Report(const DownloadProgress& progress);
    // UI thread: the transfer is over (or the window goes); nothing is shown from now on, not
    // even a report already on its way.
    void Stop();

  private:
    std::shared_ptr<PostBox> m_postBox;
    std::function<void(const DownloadProgress&)> m_show;
    Clock m_clock;
    std::mutex m_mutex;
    bool m_posted = false;  // a report went out already
    std::chrono::steady_clock::time_point m_postedAt;
    DownloadProgress m_postedProgress;
    bool m_stopped = false;
};

}  // namespace tavrin
