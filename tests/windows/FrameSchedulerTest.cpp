// The scheduler of a Win32 launcher window over a real (hidden) window and real threads: a
// worker's `done` runs on the window's thread while the window lives and never after it has
// gone, and a task still queued when the window goes is let go, so that a worker waiting on
// what it holds goes on and ends.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "WindowDriving.h"
#include "frontend/WorkerThreads.h"
#include "winshell/FrameScheduler.h"
#include "winshell/LauncherFrame.h"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;
using namespace tavrin::winshell;

// Runs every message the thread has queued now.
void RunQueuedMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TEST(FrameScheduler, ADoneRunsOnTheWindowsThreadWhileTheWindowLives) {
    WorkerThreads workers;
    LauncherFrame frame("scheduler", {}, nullptr);
    FrameScheduler scheduler(frame, workers);
    std::atomic<DWORD> workThread{0};
    DWORD doneThread = 0;
    scheduler.RunOnWorker([&] { workThread = GetCurrentThreadId(); },
                          [&] { doneThread = GetCurrentThreadId(); });
    ASSERT_TRUE(PumpUntil([&] { return doneThread != 0; }));
    EXPECT_EQ(doneThread, GetCurrentThreadId());
    EXPECT_NE(workThread.load(), GetCurrentThreadId());
    EXPECT_TRUE(workers.WaitUntilIdle(30s));
}

TEST(FrameScheduler, ADoneThatArrivesAfterTheWindowHasGoneIsDropped) {
    WorkerThreads workers;
    auto frame =
        std::make_unique<LauncherFrame>("scheduler", std::span<const ControlSpec>{}, nullptr);
    FrameScheduler scheduler(*frame, workers);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool done = false;
    // One worker ends before the window goes, its `done` still queued; one after.
    scheduler.RunOnWorker([] {}, [&] { done = true; });
    ASSERT_TRUE(workers.WaitUntilIdle(30s));
    scheduler.RunOnWorker([released] { released.wait(); }, [&] { done = true; });
    frame.reset();
    release.set_value();
    ASSERT_TRUE(workers.WaitUntilIdle(30s));
    RunQueuedMessages();
    EXPECT_FALSE(done);
}

TEST(FrameScheduler, AWorkerWaitingOnAQueuedTaskGoesOnWhenTheWindowGoes) {
    WorkerThreads workers;
    auto frame =
        std::make_unique<LauncherFrame>("scheduler", std::span<const ControlSpec>{}, nullptr);
    FrameScheduler scheduler(*frame, workers);
    // As the launch road waits until the window has shown a step's title: the promise lives
    // in a task queued for the window, and the window goes before it runs.
    auto shown = std::make_shared<std::promise<bool>>();
    std::shared_future<bool> held = shown->get_future().share();
    std::atomic<bool> broken{false};
    workers.Start([&broken, held] {
        // (Bounded, so a failure shows as one instead of a test that never ends.)
        if (held.wait_for(60s) != std::future_status::ready) {
            return;
        }
        try {
            held.get();
        } catch (const std::future_error&) {
            broken = true;
        }
    });
    scheduler.Post([shown] { shown->set_value(true); });
    shown.reset();
    frame.reset();
    EXPECT_TRUE(workers.WaitUntilIdle(30s));
    EXPECT_TRUE(broken.load());
}

}  // namespace
}  // namespace tavrin::test
