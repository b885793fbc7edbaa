#include "FakeScheduler.h"

#include <chrono>

namespace tavrin::test {

FakeScheduler::~FakeScheduler() {
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void FakeScheduler::RunOnWorker(std::function<void()> work, std::function<void()> done) {
    {
        std::lock_guard lock(m_mutex);
        ++m_busyWorkers;
    }
    m_threads.emplace_back([this, work = std::move(work), done = std::move(done)]() mutable {
        work();
        std::lock_guard lock(m_mutex);
        m_posted.push_back(std::move(done));
        --m_busyWorkers;
        m_changed.notify_all();
    });
}

void FakeScheduler::After(int ms, std::function<void()> call) {
    std::lock_guard lock(m_mutex);
    m_timers.emplace(m_now + ms, std::move(call));
}

void FakeScheduler::Post(std::function<void()> call) {
    std::lock_guard lock(m_mutex);
    m_posted.push_back(std::move(call));
    m_changed.notify_all();
}

int FakeScheduler::TimersPending() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_timers.size());
}

bool FakeScheduler::RunUntil(const std::function<bool()>& done) {
    return Run(done, true);
}

void FakeScheduler::RunAll() {
    Run([] { return false; }, false);
}

bool FakeScheduler::Run(const std::function<bool()>& done, bool waitWhenIdle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        std::function<void()> next;
        {
            std::unique_lock lock(m_mutex);
            // Wait for a queued call, or for the workers to finish or wait for the UI.
            // A timer that fired while workers waited for the UI has woken one of them (the
            // end of a title's wait): it counts as busy until it has stopped waiting.
            const bool settled = m_changed.wait_until(lock, deadline, [this] {
                return !m_posted.empty() || (m_busyWorkers == m_waitingForUi && !m_wakeAwaited);
            });
            if (!settled) {
                return false;
            }
            if (!m_posted.empty()) {
                next = std::move(m_posted.front());
                m_posted.pop_front();
            } else if (!m_timers.empty()) {
                auto first = m_timers.begin();
                m_now = first->first;
                m_wakeAwaited = m_waitingForUi > 0;
                next = std::move(first->second);
                m_timers.erase(first);
            } else if (!waitWhenIdle) {
                return false;
            } else {
                // Nothing to run now: a thread of the logic's own (the game's watcher) may
                // still post.
                if (!m_changed.wait_until(lock, deadline, [this] { return !m_posted.empty(); })) {
                    return false;
                }
                continue;
            }
        }
        next();
    }
    return true;
}

FakeScheduler::WaitingForUi::WaitingForUi(FakeScheduler& scheduler) : m_scheduler(scheduler) {
    std::lock_guard lock(m_scheduler.m_mutex);
    ++m_scheduler.m_waitingForUi;
    m_scheduler.m_changed.notify_all();
}

FakeScheduler::WaitingForUi::~WaitingForUi() {
    std::lock_guard lock(m_scheduler.m_mutex);
    --m_scheduler.m_waitingForUi;
    m_scheduler.m_wakeAwaited = false;
    m_scheduler.m_changed.notify_all();
}

}  // namespace tavrin::test
