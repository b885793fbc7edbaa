#include "winshell/FrameScheduler.h"

#include <thread>

namespace tavrin::winshell {

void FrameScheduler::RunOnWorker(std::function<void()> work, std::function<void()> done) {
    // Not kept: a worker that ends after the window finds its message dropped.
    std::thread([window = m_frame.Handle(), work = std::move(work),
                 done = std::move(done)]() mutable {
        work();
        LauncherFrame::PostTo(window, std::move(done));
    }).detach();
}

void FrameScheduler::After(int ms, std::function<void()> call) {
    m_frame.After(ms, std::move(call));
}

void FrameScheduler::Post(std::function<void()> call) {
    LauncherFrame::PostTo(m_frame.Handle(), std::move(call));
}

}  // namespace tavrin::winshell
