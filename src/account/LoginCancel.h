#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tavrin {

// Stops a device login's polling from another thread at once (the dialog's "取消").
class LoginCancel {
  public:
    void Cancel();
    bool Cancelled() const;
    // Waits `duration` unless cancelled first; false when cancelled.
    bool WaitFor(std::chrono::milliseconds duration);

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_cancelled = false;
};

}  // namespace tavrin
