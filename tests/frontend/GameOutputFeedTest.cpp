// The output window's feed over a real output ring, with the reader on a thread of its own.
#include "frontend/GameOutputFeed.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "FakeScheduler.h"
#include "FakeViews.h"
#include "launch/GameOutputRing.h"

namespace tavrin::test {
namespace {

TEST(GameOutputFeed, ShowsWhatTheRingHoldsThenFollowsNewLinesAndNewGames) {
    GameOutputRing ring;
    const std::uint64_t first = ring.BeginGame();
    ring.Append(first, {"a", "b"});
    FakeScheduler scheduler;
    FakeOutputView view;
    GameOutputFeed feed(ring, view, scheduler);
    EXPECT_EQ(view.lines, (std::vector<std::string>{"a", "b"}));

    // Several batches from the reader before the UI looks: one look shows them all.
    std::thread reader([&] {
        ring.Append(first, {"c"});
        ring.Append(first, {"d", "e"});
    });
    reader.join();
    ASSERT_TRUE(scheduler.RunUntil([&] { return view.lines.size() == 5; }));
    scheduler.RunAll();
    EXPECT_EQ(view.lines, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(view.appends, 2);

    // A new game starts the window over with its own lines.
    std::thread next([&] {
        const std::uint64_t second = ring.BeginGame();
        ring.Append(second, {"new"});
    });
    next.join();
    ASSERT_TRUE(scheduler.RunUntil([&] { return view.lines.size() == 1; }));
    scheduler.RunAll();
    EXPECT_EQ(view.lines, std::vector<std::string>{"new"});
    EXPECT_GE(view.clears, 1);
}

TEST(GameOutputFeed, GoneFeedNoLongerListensNorShows) {
    GameOutputRing ring;
    const std::uint64_t game = ring.BeginGame();
    FakeScheduler scheduler;
    FakeOutputView view;
    std::optional<GameOutputFeed> feed;
    feed.emplace(ring, view, scheduler);
    ring.Append(game, {"queued before the window closed"});
    feed.reset();
    ring.Append(game, {"after"});
    scheduler.RunAll();  // the look queued before is dropped
    EXPECT_TRUE(view.lines.empty());
}

}  // namespace
}  // namespace tavrin::test
