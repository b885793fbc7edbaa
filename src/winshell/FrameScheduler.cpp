/*
 * Runs work on a worker thread, then posts `done` to the frame's window, whose handle is taken
 * when the work starts. Timers and plain posts go straight to the frame.
 */
#include "winshell/FrameScheduler.h"

namespace tavrin::winshell {

void FrameScheduler::RunOnWorker(std::function<void()> work, std::function<void()> done) {
    m_workers.Start([window = m_frame.Handle(), workers = &m_workers, work = std::move(work),
                     done = std::move(done)]() mutable {
        work();
        LauncherFrame::PostTo(window, [workers, done = std::move(done)] {
            workers->Reap();  // the threads of the jobs delivered before this one
            done();
        });
    });
}

void FrameScheduler::After(int ms, std::function<void()> call) {
    m_frame.After(ms, std::move(call));
}

void FrameScheduler::Post(std::function<void()> call) {
    LauncherFrame::PostTo(m_frame.Handle(), std::move(call));
}

}  // namespace tavrin::winshell
