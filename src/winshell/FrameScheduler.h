#pragma once

#include <functional>

#include "frontend/Scheduler.h"
#include "frontend/WorkerThreads.h"
#include "winshell/LauncherFrame.h"

namespace tavrin::winshell {

// Where the logic of one launcher window runs its work and waits: workers on the windows'
// worker threads, everything else on the window's thread through its messages and timers.
// Once the window is gone, nothing more is called: a worker that ends later finds its `done`
// dropped. `workers` outlives every window (their owner waits for them after the windows).
class FrameScheduler : public Scheduler {
  public:
    FrameScheduler(LauncherFrame& frame, WorkerThreads& workers)
        : m_frame(frame), m_workers(workers) {}

    void RunOnWorker(std::function<void()> work, std::function<void()> done) override;
    void After(int ms, std::function<void()> call) override;
    void Post(std::function<void()> call) override;

  private:
    LauncherFrame& m_frame;
    WorkerThreads& m_workers;
};

}  // namespace tavrin::winshell
