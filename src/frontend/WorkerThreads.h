#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace tavrin {

// The worker threads of a front end that has no thread pool of its own: each job runs on a
// thread of its own, and every thread is kept until it has been joined, so that the end of
// the windows can wait for its workers instead of leaving them running under objects that go
// away (a worker that outlived its window used freed views and wrote files while the program
// ended). Threads whose job has ended are joined by the next Start or Reap.
//
// Start, Reap, Running and WaitUntilIdle may be called from any thread but a worker of this
// object (a worker that waited for itself would never end). The destructor waits for every
// job, however long it takes: owners that must not wait forever call WaitUntilIdle first.
class WorkerThreads {
  public:
    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Runs `job` on a new thread. What the job captured is released on that thread once the
    // job has returned, before the job counts as ended.
    void Start(std::function<void()> job);
    // Joins the threads whose job has ended.
    void Reap();
    // Jobs that have not ended yet.
    std::size_t Running() const;
    // Waits until every job has ended, `timeout` at most; true when they all have (their
    // threads are joined then).
    bool WaitUntilIdle(std::chrono::milliseconds timeout);

  private:
    struct Worker {
        std::thread thread;
        bool ended = false;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Worker> m_workers;  // a list: each thread holds on to its own entry
};

}  // namespace tavrin
