/*
 * A cancel flag under a mutex, with a condition variable that wakes WaitFor as soon as Cancel sets
 * it.
 */
#include "account/LoginCancel.h"

namespace tavrin {

void LoginCancel::Cancel() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
    }
    m_changed.notify_all();
}

bool LoginCancel::Cancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

bool LoginCancel::WaitFor(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for returns the predicate, which is true when cancelled.
    return !m_changed.wait_for(lock, duration, [this] { return m_cancelled; });
}

}  // namespace tavrin
