/*
 * Runs each job on a thread of its own and keeps a list entry for each thread until that thread is
 * joined. A worker marks its entry ended under the mutex and signals the condition variable. Start
 * and Reap then join the ended threads outside the lock, while WaitUntilIdle and the destructor
 * wait on that signal until every entry is ended.
 */
#include "frontend/WorkerThreads.h"

#include <algorithm>
#include <utility>

namespace tavrin {

WorkerThreads::~WorkerThreads() {
    std::list<Worker> workers;
    {
        std::unique_lock lock(m_mutex);
        // Waits with no timeout, so a job that never returns keeps the destructor here forever.
        m_changed.wait(lock, [this] {
            return std::all_of(m_workers.begin(), m_workers.end(),
                               [](const Worker& worker) { return worker.ended; });
        });
        // Takes the entries out so that the joins run without the lock held.
        workers.swap(m_workers);
    }
    for (Worker& worker : workers) {
        worker.thread.join();
    }
}

void WorkerThreads::Start(std::function<void()> job) {
    // Joins finished threads first so that ended entries do not pile up over many starts.
    Reap();
    std::lock_guard lock(m_mutex);
    auto entry = m_workers.emplace(m_workers.end());
    // The thread reads its entry only under the lock, which is held until it is stored.
    entry->thread = std::thread([this, entry, job = std::move(job)]() mutable {
        job();
        job = nullptr;
        std::lock_guard ended(m_mutex);
        entry->ended = true;
        m_changed.notify_all();
    });
}

void WorkerThreads::Reap() {
    std::list<Worker> ended;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            auto next = std::next(it);
            if (it->ended) {
                ended.splice(ended.end(), m_workers, it);
            }
            it = next;
        }
    }
    // Outside the lock: a thread that has just said it ended still returns through it.
    for (Worker& worker : ended) {
        worker.thread.join();
    }
}

std::size_t WorkerThreads::Running() const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(
        m_workers.begin(), m_workers.end(), [](const Worker& worker) { return !worker.ended; }));
}

bool WorkerThreads::WaitUntilIdle(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(m_mutex);
        const bool idle = m_changed.wait_for(lock, timeout, [this] {
            return std::all_of(m_workers.begin(), m_workers.end(),
                               [](const Worker& worker) { return worker.ended; });
        });
        // On timeout the threads are left running and unjoined.
        if (!idle) {
            return false;
        }
    }
    Reap();
    return true;
}

}  // namespace tavrin
