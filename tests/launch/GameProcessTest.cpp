#include "launch/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LineCollector.h"
#include "launch/GameContext.h"
#include "launch/LaunchState.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using test::ReadWholeFile;
using test::TestTempDir;
using testing::LineCollector;

// Runs `script` with /bin/sh as a game, reads its output to the end and returns the exit
// status.
int RunScript(GameProcess& game, LaunchState& state, const GameContext& context,
              const std::string& script, std::size_t chunkSize = 256) {
    auto started = game.Start({"/bin/sh", "-c", script}, context.gameDirectory);
    EXPECT_TRUE(started.Ok()) << (started.Ok() ? "" : started.GetError().Describe());
    if (!started) {
        return -1;
    }
    auto reader = game.ReadOutput(state, context, chunkSize);
    EXPECT_NE(reader, nullptr);
    auto status = game.Wait();
    EXPECT_TRUE(reader && reader->Done());
    return status.Ok() ? status.Value() : -1;
}

std::string NewestFirstLog(const std::vector<std::string>& lines) {
    std::string log;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        log += *it + "\r\n";
    }
    return log;
}

struct OutputRow {
    const char* name;
    std::string script;
    std::vector<std::string> expected;
};

class GameOutputTest : public ::testing::TestWithParam<OutputRow> {};

TEST_P(GameOutputTest, EveryLineReachesTheCallbackAndTheLogOnceInOrder) {
    TestTempDir dir;
    GameContext context{dir.Path()};
    LaunchState state;
    GameProcess game;
    LineCollector collector;
    state.SetCallback(collector.Callback());
    state.SetLogName("Mireltlog");

    EXPECT_EQ(RunScript(game, state, context, GetParam().script), 0);
    EXPECT_EQ(collector.Lines(), GetParam().expected);
    EXPECT_EQ(ReadWholeFile(context.LaunchLogPath("Mireltlog")),
              NewestFirstLog(GetParam().expected));
}

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, GameOutputTest,
    ::testing::Values(
        OutputRow{
            "hello_world_in_one_chunk", "printf 'Hello\\r\\nWorld\\r\\n'", {"Hello", "World"}},
        OutputRow{"repeated_line_kept_twice",
                  "printf 'same\\nsame\\nother\\nsame\\n'",
                  {"same", "same", "other", "same"}},
        OutputRow{"standard_error_in_the_same_pipe",
                  "echo out; echo err >&2; echo out2",
                  {"out", "err", "out2"}},
        OutputRow{"last_line_without_line_end", "printf 'first\\nlast'", {"first", "last"}},
        OutputRow{"empty_lines_kept", "printf 'a\\n\\nb\\n'", {"a", "", "b"}},
        // 600 three-byte characters: several 256-byte reads, none may cut the line or a
        // character.
        OutputRow{"long_chinese_line_over_many_reads",
                  "printf '%s\\n' " + Repeat("中", 600) + "; echo tail",
                  {Repeat("中", 600), "tail"}},
        OutputRow{"lines_written_in_pieces",
                  "printf 'par'; sleep 0.05; printf 'tial\\r'; sleep 0.05; printf '\\nnext\\n'",
                  {"partial", "next"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GameProcessTest, WaitReportsTheExitStatus) {
    TestTempDir dir;
    GameContext context{dir.Path()};
    LaunchState state;
    GameProcess game;
    EXPECT_EQ(RunScript(game, state, context, "exit 7"), 7);
    EXPECT_EQ(game.ExitStatus(), 7);
    EXPECT_EQ(RunScript(game, state, context, "kill -9 $$"), 128 + 9);
}

TEST(GameProcessTest, TheGameRunsInTheWorkingDirectoryWithTheGivenArguments) {
    TestTempDir dir;
    GameContext context{dir.Path()};
    LaunchState state;
    GameProcess game;
    LineCollector collector;
    state.SetCallback(collector.Callback());
    ASSERT_TRUE(game.Start({"/bin/sh", "-c", "pwd; for a in \"$@\"; do echo \"[$a]\"; done", "sh",
                            "two words", "quote\"inside", ""},
                           dir.Path())
                    .Ok());
    game.ReadOutput(state, context, 256);
    ASSERT_TRUE(game.Wait().Ok());
    std::string real = std::filesystem::canonical(dir.Path()).string();
    EXPECT_EQ(collector.Lines(),
              (std::vector<std::string>{real, "[two words]", "[quote\"inside]", "[]"}));
}

TEST(GameProcessTest, AnEmptyLogNameTouchesNoFile) {
    TestTempDir dir;
    GameContext context{dir.Path()};
    LaunchState state;
    GameProcess game;
    LineCollector collector;
    state.SetCallback(collector.Callback());
    EXPECT_EQ(RunScript(game, state, context, "echo one; echo two"), 0);
    EXPECT_EQ(collector.Lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(GameProcessTest, AFailedStartKeepsTheIdOfThePreviousStart) {
    TestTempDir dir;
    GameProcess game;
    EXPECT_EQ(game.ProcessId(), 0);
    EXPECT_FALSE(game.Start({dir / "no-such-java"}, dir.Path()).Ok());
    EXPECT_EQ(game.ProcessId(), 0);
    auto started = game.Start({"/bin/true"}, dir.Path());
    ASSERT_TRUE(started.Ok());
    EXPECT_GT(started.Value(), 0);
    EXPECT_EQ(game.ProcessId(), started.Value());
    EXPECT_FALSE(game.Start({dir / "no-such-java", "-version"}, dir.Path()).Ok());
    EXPECT_EQ(game.ProcessId(), started.Value());
    EXPECT_TRUE(game.Wait().Ok());
}

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

// The fewest descriptors open while readers settle, looked at until the count is down to
// `expected` or `patience` has passed. A reader that has delivered all the output may still
// hold a process descriptor for a moment while it reaps its game; a leaked one stays open.
int SettledDescriptors(std::chrono::milliseconds patience, int expected = 0) {
    int fewest = OpenDescriptors();
    const auto end = std::chrono::steady_clock::now() + patience;
    while (fewest > expected && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
        fewest = std::min(fewest, OpenDescriptors());
    }
    return fewest;
}

TEST(GameProcessTest, ManyLaunchesLeaveNoDescriptorsBehind) {
    TestTempDir dir;
    GameContext context{dir.Path()};
    LaunchState state;
    GameProcess game;
    state.SetLogName("Mireltlog");
    // The game sees only its three standard streams: nothing of the launcher leaks in.
    LineCollector collector;
    state.SetCallback(collector.Callback());
    EXPECT_EQ(RunScript(game, state, context, "ls /proc/self/fd | wc -l"), 0);
    // ls itself opens one descriptor for the directory it lists.
    EXPECT_EQ(collector.Lines(), (std::vector<std::string>{"4"}));

    // The baseline is the fewest seen over a while after a few launches (anything opened once
    // is open by then); a reader still reaping its game only raises the count for a moment.
    // After 35 more launches the count comes back down to it: a leak would hold one or more
    // descriptors per launch.
    int before = 0;
    for (int i = 0; i < 40; ++i) {
        if (i == 5) {
            before = SettledDescriptors(2s);
        }
        EXPECT_EQ(RunScript(game, state, context, "echo launch"), 0);
    }
    EXPECT_LE(SettledDescriptors(20s, before), before);
}

TEST(GameProcessTest, TheReaderEndsWhenTheGameEnds) {
    TestTempDir dir;
    GameContext context{dir.Path()};
    LaunchState state;
    GameProcess game;
    ASSERT_TRUE(game.Start({"/bin/sh", "-c", "echo bye"}, dir.Path()).Ok());
    auto reader = game.ReadOutput(state, context, 256);
    ASSERT_NE(reader, nullptr);
    // No Wait here: the reader alone must see the end of the output.
    EXPECT_TRUE(reader->WaitUntilDone(20s));
}

TEST(GameProcessTest, AnEarlierGameIsDrainedButNoLongerLoggedAfterTheNextLaunch) {
    TestTempDir dir;
    GameContext context{dir.Path()};
    LaunchState state;
    GameProcess game;
    LineCollector collector;
    state.SetCallback(collector.Callback());
    state.SetLogName("Mireltlog");

    const std::string goOn = dir / "go-on";
    const std::string finished = dir / "first-finished";
    // The first game says one line and waits until the test lets it go on (at most a minute);
    // then far more than a pipe holds: without draining, it would block forever.
    ASSERT_TRUE(game.Start({"/bin/sh", "-c",
                            "echo early; i=0; while [ ! -e '" + goOn +
                                "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done; "
                                "yes chatter | head -c 3000000; echo done > '" +
                                finished + "'"},
                           dir.Path())
                    .Ok());
    auto firstReader = game.ReadOutput(state, context, 256);
    state.SetReaderThread(firstReader);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (collector.Lines().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(collector.Lines(), (std::vector<std::string>{"early"}));

    state.StopReader();
    EXPECT_EQ(state.ReaderThread(), nullptr);
    test::WriteWholeFile(goOn, "");
    EXPECT_EQ(RunScript(game, state, context, "echo second"), 0);

    ASSERT_TRUE(firstReader->WaitUntilDone(60s));
    const auto finishDeadline = std::chrono::steady_clock::now() + 30s;
    while (!std::filesystem::exists(finished) &&
           std::chrono::steady_clock::now() < finishDeadline) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(std::filesystem::exists(finished));
    EXPECT_EQ(collector.Lines(), (std::vector<std::string>{"early", "second"}));
    EXPECT_EQ(ReadWholeFile(context.LaunchLogPath("Mireltlog")), "second\r\nearly\r\n");
}

}  // namespace
}  // namespace tavrin

namespace tavrin {
namespace {

TEST(GameProcessTest, OutputReachesTheLogWhileTheGameStillRuns) {
    TestTempDir dir;
    GameContext context{dir.Path()};
    LaunchState state;
    GameProcess game;
    state.SetLogName("Mireltlog");
    ASSERT_TRUE(game.Start({"/bin/sh", "-c", "echo running; exec sleep 30"}, dir.Path()).Ok());
    game.ReadOutput(state, context, 256);
    std::string log;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (log.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        log = ReadWholeFile(context.LaunchLogPath("Mireltlog"));
    }
    EXPECT_FALSE(game.ExitStatus().has_value());
    EXPECT_EQ(log, "running\r\n");
    game.Kill();
    auto status = game.Wait();
    ASSERT_TRUE(status.Ok());
    EXPECT_EQ(status.Value(), 128 + 9);
}

}  // namespace
}  // namespace tavrin
