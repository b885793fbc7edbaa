#pragma once

#include <functional>

#include "frontend/Scheduler.h"
#include "winshell/LauncherFrame.h"

namespace tavrin::winshell {

// Where the logic of one launcher window runs its work and waits: workers on threads of their
// own, everything else on the window's thread through its messages and timers. Once the
// window is gone, nothing more is called.
class FrameScheduler : public Scheduler {
  public:
    explicit FrameScheduler(LauncherFrame& frame) : m_frame(frame) {}

    void RunOnWorker(std::function<void()> work, std::function<void()> done) override;
    void After(int ms, std::function<void()> call) override;
    void Post(std::function<void()> call) override;

  private:
    LauncherFrame& m_frame;
};

}  // namespace tavrin::winshell
