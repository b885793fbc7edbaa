// The worker threads of the Win32 windows: every job runs, its captures go before it counts as
// ended, and nothing outlives the owner's wait.
#include "frontend/WorkerThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThreads, RunsEveryJobAndReleasesWhatItCapturedBeforeItCountsAsEnded) {
    WorkerThreads workers;
    std::atomic<int> ran{0};
    auto captured = std::make_shared<int>(0);
    for (int i = 0; i < 40; ++i) {
        workers.Start([&ran, captured] { ++ran; });
    }
    ASSERT_TRUE(workers.WaitUntilIdle(60s));
    EXPECT_EQ(ran.load(), 40);
    EXPECT_EQ(workers.Running(), 0u);
    // Only this test holds it now: every job's copy went on its own thread.
    EXPECT_EQ(captured.use_count(), 1);
}

TEST(WorkerThreads, AWaitEndsUnfinishedWhileAJobRunsAndWholeOnceItEnds) {
    WorkerThreads workers;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    workers.Start([released] { released.wait(); });
    workers.Start([] {});
    EXPECT_FALSE(workers.WaitUntilIdle(50ms));
    EXPECT_GE(workers.Running(), 1u);
    release.set_value();
    EXPECT_TRUE(workers.WaitUntilIdle(60s));
    EXPECT_EQ(workers.Running(), 0u);
}

TEST(WorkerThreads, TheOwnerGoesOnlyAfterItsJobsHaveEnded) {
    // The job still writes into the test's objects after the owner began to go: an owner that
    // left its threads running would let it write into freed memory (the sanitizer build sees
    // that) and `finished` would still be false below.
    std::string written;
    std::atomic<bool> finished{false};
    {
        std::promise<void> started;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        WorkerThreads workers;
        workers.Start([&, released] {
            started.set_value();
            released.wait();
            for (int i = 0; i < 1000; ++i) {
                written += 'x';
            }
            finished = true;
        });
        started.get_future().wait();
        release.set_value();
    }
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(written.size(), 1000u);
}

TEST(WorkerThreads, AJobMayStartAnotherAndTheWaitCoversBoth) {
    WorkerThreads workers;
    std::atomic<bool> inner{false};
    workers.Start([&] { workers.Start([&] { inner = true; }); });
    ASSERT_TRUE(workers.WaitUntilIdle(60s));
    EXPECT_TRUE(inner.load());
}

}  // namespace
}  // namespace tavrin::test
