// Games that misbehave: one that dies at once, one that prints a flood, one that never ends a
// line, one that closes its output and keeps running, one that ignores SIGTERM; and two
// launches back to back. The launcher keeps working, the reader ends, and no descriptor or
// thread is left behind.
#include "launch/GameProcess.h"
#include "launch/LaunchDriver.h"
#include "launch/LaunchLog.h"
#include "support/TestTempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using test::TestTempDir;

std::size_t CountEntries(const char* directory) {
    std::size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(directory, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

// Descriptors and threads of this process; compared before and after a game. A thread is
// started and joined first, so that runtimes which add a helper thread on the first thread
// start (ThreadSanitizer's) have done so before the count.
struct Resources {
    bool warmedUp = (std::thread([] {}).join(), true);
    std::size_t descriptors = CountEntries("/proc/self/fd");
    std::size_t threads = CountEntries("/proc/self/task");
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts the lines and bytes given to the callback, on the reader's thread.
struct LineTally {
    std::mutex mutex;
    std::size_t lines = 0;
    std::size_t bytes = 0;
    std::size_t longest = 0;
    std::vector<std::string> first;
    OutputCallback Callback() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            ++lines;
            bytes += line.size();
            longest = std::max(longest, line.size());
            if (first.size() < 3) {
                first.push_back(line.substr(0, 64));
            }
        };
    }
};

struct MisbehavingGameRow {
    const char* name;
    const char* script;
    bool endsOnItsOwn;        // the game exits without being told to
    bool outputEndsEarly;     // the reader is done while the game still runs
    int exitStatus;           // on its own, or after SIGTERM (128 + 15) or Kill (128 + 9)
    std::size_t outputBytes;  // bytes of text the callback receives, line ends not counted
};

class MisbehavingGame : public ::testing::TestWithParam<MisbehavingGameRow> {};

TEST_P(MisbehavingGame, LauncherKeepsWorkingAndLeaksNothing) {
    const MisbehavingGameRow& row = GetParam();
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const GameContext context{dir.Path().string(), &LinuxConventions()};
    const Resources before;
    LineTally tally;
    {
        LaunchState state;
        state.SetLogName("Mireltlog");
        state.SetCallback(tally.Callback());
        GameProcess game;
        auto started = game.Start({"/bin/sh", "-c", row.script}, context.gameDirectory);
        ASSERT_TRUE(started.Ok());
        auto reader = game.ReadOutput(state, context, kOutputReadSize);
        ASSERT_NE(reader, nullptr);

        if (row.outputEndsEarly) {
            EXPECT_TRUE(reader->WaitUntilDone(20s));
            EXPECT_FALSE(game.ExitStatus().has_value()) << "the game should still run";
        }
        if (!row.endsOnItsOwn) {
            // Once the game has said its first line, SIGTERM as a player's system would send
            // it; a game that ignores it is then ended by Kill.
            const auto said = [&] {
                std::lock_guard lock(tally.mutex);
                return tally.lines > 0;
            };
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (!said() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(10ms);
            }
            ::kill(game.ProcessId(), SIGTERM);
            // A game that obeys is given all the time it needs to end (a busy machine may
            // take a while to run it); one that ignores SIGTERM is ended after a moment.
            const bool obeys = row.exitStatus == 128 + SIGTERM;
            const auto grace = std::chrono::steady_clock::now() + (obeys ? 20s : 300ms);
            while (!game.ExitStatus().has_value() && std::chrono::steady_clock::now() < grace) {
                std::this_thread::sleep_for(10ms);
            }
            if (!game.ExitStatus().has_value()) {
                game.Kill();
            }
        }
        auto status = game.Wait();
        ASSERT_TRUE(status.Ok());
        EXPECT_EQ(status.Value(), row.exitStatus);
        EXPECT_TRUE(reader->WaitUntilDone(60s));
        EXPECT_FALSE(reader->ReadError().has_value());
    }
    {
        std::lock_guard lock(tally.mutex);
        EXPECT_EQ(tally.bytes, row.outputBytes);
        EXPECT_LE(tally.longest, kMaxOutputLineBytes);
    }
    // The log stays bounded however much the game printed, and its rotation keeps the rest.
    std::error_code error;
    const auto logSize = std::filesystem::file_size(context.LaunchLogPath("Mireltlog"), error);
    if (!error) {
        EXPECT_LE(logSize, kLaunchLogLimit + kLaunchLogLimit / 4);
    }
    const Resources after;
    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.threads, before.threads);
}

constexpr std::size_t kHundredMegabytes = 100u * 1024u * 1024u;

INSTANTIATE_TEST_SUITE_P(
    Games, MisbehavingGame,
    ::testing::Values(
        MisbehavingGameRow{"DiesAtOnce", "exit 3", true, false, 3, 0},
        // 100 MiB of 1 KiB lines (1023 letters and a line end each).
        MisbehavingGameRow{"PrintsHundredMegabytes",
                           "yes \"$(head -c 1023 /dev/zero | tr '\\0' x)\" | head -c 104857600",
                           true, false, 0, kHundredMegabytes / 1024 * 1023},
        // 48 MiB without a line end: read in time linear in its size, handed on in pieces.
        MisbehavingGameRow{"NoLineEnd", "head -c 50331648 /dev/zero | tr '\\0' x", true, false, 0,
                           50331648},
        MisbehavingGameRow{"ClosesOutputAndKeepsRunning", "echo bye; exec >&- 2>&-; sleep 30",
                           false, true, 128 + SIGTERM, 3},
        MisbehavingGameRow{"IgnoresTerm", "trap '' TERM; echo ready; while :; do sleep 1; done",
                           false, false, 128 + SIGKILL, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Two launches started back to back through the driver: both games run, the second launch's
// log header lies above everything of the first, and nothing leaks.
TEST(BackToBackLaunches, BothRunSecondHeaderOnTopNothingLeaks) {
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const GameContext context{dir.Path().string(), &LinuxConventions()};
    std::filesystem::create_directories(dir.Path() / "versions" / "v");
    std::ofstream(dir.Path() / "versions" / "v" / "v.json")
        << R"({"id":"v","mainClass":"Main","minecraftArguments":"--username ${auth_player_name}"})";
    // The "Java" prints who it plays, then runs until the test lets it end (at most a
    // minute), so both games run at once, and leaves a mark when it is done. Both run in the
    // game directory.
    const std::string java = dir.File("java");
    std::ofstream(java)
        << "#!/bin/sh\n"
           "for last; do :; done\n"
           "echo \"game of $last\"\n"
           "i=0\n"
           "while [ ! -e let-end ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done\n"
           "echo \"$last done\"\n"
           ": > \"ended-$last\"\n";
    std::filesystem::permissions(java, std::filesystem::perms::owner_all);

    const Resources before;
    {
        LaunchState state;
        GameProcess game;
        LaunchRequest request;
        request.versionId = "v";
        request.javaPath = java;
        request.maxMemoryMb = "512";
        request.launcherName = "Mirelt";
        request.logName = "Mireltlog";
        request.playerName = "First";
        const int first = LaunchGame(context, request, state, game);
        request.playerName = "Second";
        const int second = LaunchGame(context, request, state, game);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        EXPECT_NE(first, second);
        EXPECT_EQ(::kill(first, 0), 0) << "the first game no longer runs";
        EXPECT_EQ(::kill(second, 0), 0);
        std::ofstream(dir.File("let-end")).put('\n');
        // The first game's last line comes after the second launch took the log over.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!std::filesystem::exists(dir.Path() / "ended-First") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / "ended-First"));
        auto status = game.Wait();
        ASSERT_TRUE(status.Ok());
        EXPECT_EQ(status.Value(), 0);
        state.StopReader();
    }
    const std::string log = ReadAll(context.LaunchLogPath("Mireltlog"));
    const std::size_t secondHeader = log.find("--------------------");
    ASSERT_NE(secondHeader, std::string::npos);
    const std::size_t firstHeader =
        log.find("--------------------", log.find("\r\n", secondHeader));
    ASSERT_NE(firstHeader, std::string::npos) << log;
    EXPECT_NE(log.find("Second done"), std::string::npos) << log;
    EXPECT_LT(log.find("Second done"), secondHeader) << log;
    // Whatever the first game printed before it lost the log sits below the second header.
    const std::size_t firstLine = log.find("game of First");
    EXPECT_TRUE(firstLine == std::string::npos || firstLine > secondHeader) << log;
    EXPECT_EQ(log.find("First done"), std::string::npos) << "a stopped reader kept logging:\n"
                                                         << log;

    const Resources after;
    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.threads, before.threads);
}

}  // namespace
}  // namespace tavrin
