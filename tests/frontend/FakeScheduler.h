#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "frontend/Scheduler.h"

namespace tavrin::test {

// A scheduler for the logic's tests: workers are real threads, the "UI thread" is the test's
// own thread pumping RunUntil, and the clock is manual: it jumps to the next timer whenever
// nothing else is left to do, so a test sees each wait's length without waiting for it.
class FakeScheduler : public Scheduler {
  public:
    ~FakeScheduler() override;

    void RunOnWorker(std::function<void()> work, std::function<void()> done) override;
    void After(int ms, std::function<void()> call) override;
    void Post(std::function<void()> call) override;

    // Runs the UI thread's calls until `done` holds: queued calls first; when none are queued
    // and every worker has finished (or waits for the UI, see WaitingForUi), the earliest
    // timer, with the clock set to its time; with neither, it waits for a call from another
    // thread. False when `done` does not hold within ten seconds of real time.
    bool RunUntil(const std::function<bool()>& done);
    // Runs until no call is queued, no worker is busy and no timer is left.
    void RunAll();

    // The manual clock, in milliseconds since the scheduler was made.
    std::int64_t Now() const { return m_now; }
    int TimersPending() const;

    // Held by a fake service while its worker waits for the UI thread (a launch road whose
    // progress holds it until a title's wait is over): the clock may run on meanwhile. A
    // timer that fires while a worker waits is taken to be the one it waits for.
    class WaitingForUi {
      public:
        explicit WaitingForUi(FakeScheduler& scheduler);
        ~WaitingForUi();

      private:
        FakeScheduler& m_scheduler;
    };

  private:
    bool Run(const std::function<bool()>& done, bool waitWhenIdle);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_posted;
    std::multimap<std::int64_t, std::function<void()>> m_timers;  // by time due, then order
    int m_busyWorkers = 0;
    int m_waitingForUi = 0;
    // Set when a timer fired while workers waited for the UI, until one of them stops waiting.
    bool m_wakeAwaited = false;
    std::int64_t m_now = 0;
    std::vector<std::thread> m_threads;
};

}  // namespace tavrin::test
