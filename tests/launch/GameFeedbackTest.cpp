// What the player learns of a running game: secrets hidden in its output, the ring of its
// latest lines, and how it ended (crash reports, early failures). Real processes through
// /bin/sh play the game.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "LineCollector.h"
#include "launch/GameContext.h"
#include "launch/GameEnd.h"
#include "launch/GameOutputRing.h"
#include "launch/GameProcess.h"
#include "launch/LaunchRequest.h"
#include "launch/LaunchState.h"
#include "launch/SecretMask.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using test::ReadWholeFile;
using test::TestTempDir;
using testing::LineCollector;

// The secret every masking test hides. kUuid sits next to it in the session line; it is not a
// secret and must come through unchanged.
constexpr const char* kToken = "tok3n-SECRET-0042";
constexpr const char* kUuid = "0123456789abcdef0123456789abcdef";

// --- SecretMask -------------------------------------------------------------------------------

struct MaskRow {
    const char* name;
    std::vector<std::string> secrets;
    std::string line;
    std::string expected;
};

class SecretMaskTest : public ::testing::TestWithParam<MaskRow> {};

// The free function and a SecretMask built from the same list must agree on every row.
TEST_P(SecretMaskTest, HidesEveryOccurrence) {
    EXPECT_EQ(MaskSecrets(GetParam().line, GetParam().secrets), GetParam().expected);
    EXPECT_EQ(SecretMask(GetParam().secrets).Apply(GetParam().line), GetParam().expected);
}

// Every hidden match becomes exactly eight asterisks, whatever its length: "ab" gives eight, and
// two tokens back to back give sixteen. Matches are taken left to right without overlap. In
// "abcdef", "abcd" is hidden first and "cdef" can no longer match, which leaves "ef". An empty
// secret matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, SecretMaskTest,
    ::testing::Values(
        MaskRow{"whole_line", {kToken}, kToken, "********"},
        MaskRow{"session_form",
                {kToken},
                std::string("Session ID is token:") + kToken + ":" + kUuid,
                std::string("Session ID is token:********:") + kUuid},
        MaskRow{"start_of_line", {kToken}, std::string(kToken) + " rest", "******** rest"},
        MaskRow{"end_of_line", {kToken}, std::string("head ") + kToken, "head ********"},
        MaskRow{"twice_in_a_line",
                {kToken},
                std::string(kToken) + kToken + " and " + kToken,
                "**************** and ********"},
        MaskRow{"token_and_password",
                {kToken, "pass word"},
                std::string("pw=pass word token=") + kToken,
                "pw=******** token=********"},
        // Of two secrets starting at the same place the longer wins, so nothing is left over.
        MaskRow{"secret_inside_a_longer_one", {"abc", "abcdef"}, "xabcdefx", "x********x"},
        MaskRow{"overlapping_secrets_first_wins", {"abcd", "cdef"}, "abcdef", "********ef"},
        MaskRow{"short_secret_still_masked", {"ab"}, "ab cab", "******** c********"},
        MaskRow{"empty_secret_ignored", {"", kToken}, "nothing here", "nothing here"},
        MaskRow{"no_secrets", {}, "plain", "plain"},
        MaskRow{"chinese_text_around",
                {kToken},
                std::string("令牌") + kToken + "。",
                "令牌********。"}),
    [](const auto& info) { return std::string(info.param.name); });

// RequestSecrets keeps the order, token first, and keeps empty strings. Ignoring empties is left
// to the masking, as the empty_secret_ignored row shows.
TEST(RequestSecretsTest, TokenAndExtrasTogether) {
    LaunchRequest request;
    request.accessToken = kToken;
    request.extraSecrets = {"pw", ""};
    EXPECT_EQ(RequestSecrets(request), (std::vector<std::string>{kToken, "pw", ""}));
}

// --- GameOutputRing ---------------------------------------------------------------------------

std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i < to; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    return lines;
}

TEST(GameOutputRingTest, KeepsTheLatestLinesOfTheCurrentGameInOrder) {
    GameOutputRing ring;
    const std::uint64_t game = ring.BeginGame();
    ring.Append(game, Numbered(0, 6000));
    GameOutputLines all = ring.Since(0, 0);
    EXPECT_TRUE(all.restarted);
    ASSERT_EQ(all.lines.size(), kGameOutputLines);
    EXPECT_EQ(all.lines.front(), "line 1000");
    EXPECT_EQ(all.lines.back(), "line 5999");

    ring.Append(game, Numbered(6000, 6003));
    GameOutputLines newer = ring.Since(game, all.next);
    EXPECT_FALSE(newer.restarted);
    EXPECT_EQ(newer.lines, Numbered(6000, 6003));
    EXPECT_TRUE(ring.Since(game, newer.next).lines.empty());
    EXPECT_EQ(ring.Tail(game, 2), Numbered(6001, 6003));
}

// Lines appended under the first game's id after BeginGame are dropped. A reader still holding the
// first game's cursor is told restarted and given the new id and only the new game's lines. Tail
// of the old id is empty.
TEST(GameOutputRingTest, ANewGameStartsEmptyAndDropsLateLinesOfTheOldOne) {
    GameOutputRing ring;
    const std::uint64_t first = ring.BeginGame();
    ring.Append(first, {"old"});
    const GameOutputLines seen = ring.Since(first, 0);
    const std::uint64_t second = ring.BeginGame();
    ring.Append(first, {"late line of the old game"});
    ring.Append(second, {"new"});
    GameOutputLines now = ring.Since(seen.game, seen.next);
    EXPECT_TRUE(now.restarted);
    EXPECT_EQ(now.game, second);
    EXPECT_EQ(now.lines, (std::vector<std::string>{"new"}));
    EXPECT_TRUE(ring.Tail(first, 40).empty());
}

// With room for three lines, "e" pushes out "b", where the reader's cursor points. The ring
// reports a restart and hands over the three lines it still keeps.
TEST(GameOutputRingTest, AReaderThatFellBehindGetsWhatIsStillKept) {
    GameOutputRing ring(3);
    const std::uint64_t game = ring.BeginGame();
    ring.Append(game, {"a"});
    const GameOutputLines seen = ring.Since(game, 0);
    ring.Append(game, {"b", "c", "d", "e"});
    GameOutputLines now = ring.Since(game, seen.next);
    EXPECT_TRUE(now.restarted);
    EXPECT_EQ(now.lines, (std::vector<std::string>{"c", "d", "e"}));
}

// With a 1000-byte bound, two 600-byte lines would make 1200 bytes, so only the newest line fits.
TEST(GameOutputRingTest, HugeLinesAreBoundedByBytes) {
    GameOutputRing ring(kGameOutputLines, 1000);
    const std::uint64_t game = ring.BeginGame();
    ring.Append(game, {std::string(600, 'a'), std::string(600, 'b'), std::string(600, 'c')});
    EXPECT_EQ(ring.Since(game, 0).lines, (std::vector<std::string>{std::string(600, 'c')}));
    // One line over the bound is still kept whole: the player sees the latest line.
    ring.Append(game, {std::string(2000, 'd')});
    EXPECT_EQ(ring.Since(game, 0).lines, (std::vector<std::string>{std::string(2000, 'd')}));
}

// The two calls come from BeginGame and from the append of "one".
TEST(GameOutputRingTest, TheListenerHearsOfNewLinesUntilItIsRemoved) {
    GameOutputRing ring;
    int calls = 0;
    ring.SetListener([&calls] { ++calls; });
    const std::uint64_t game = ring.BeginGame();
    ring.Append(game, {"one"});
    ring.Append(game, {});  // nothing new: nobody is woken
    EXPECT_EQ(calls, 2);
    ring.SetListener(nullptr);
    ring.Append(game, {"two"});
    EXPECT_EQ(calls, 2);
}

// --- How a game ended -------------------------------------------------------------------------

struct CrashRow {
    const char* name;
    int exitStatus;
    std::chrono::milliseconds runTime;
    bool newReport;
    bool crashed;
};

class GameCrashedTest : public ::testing::TestWithParam<CrashRow> {};

// A new crash report means a crash, whatever the status or run time. Without a report, a non-zero
// status counts only within the first minute: 59999 ms is a crash and 60 s is not. 137 is 128 plus
// signal 9. A zero status without a report is not a crash, whether early or late.
TEST_P(GameCrashedTest, Decides) {
    const CrashRow& row = GetParam();
    EXPECT_EQ(GameCrashed(row.exitStatus, row.runTime, row.newReport), row.crashed);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, GameCrashedTest,
    ::testing::Values(CrashRow{"clean_exit_at_once", 0, 500ms, false, false},
                      CrashRow{"clean_exit_after_an_hour", 0, 3600s, false, false},
                      CrashRow{"failure_at_once", 1, 2s, false, true},
                      CrashRow{"killed_at_once", 128 + 9, 2s, false, true},
                      CrashRow{"failure_just_inside_the_first_minute", 1, 59999ms, false, true},
                      CrashRow{"failure_after_the_first_minute", 1, 60s, false, false},
                      CrashRow{"report_after_an_hour", 255, 3600s, true, true},
                      CrashRow{"report_with_a_clean_exit", 0, 10s, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The modification time is set explicitly, so the reports are ordered by time regardless of their
// names.
void Touch(const std::filesystem::path& path, std::filesystem::file_time_type when) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "---- Minecraft Crash Report ----\n";
    std::filesystem::last_write_time(path, when);
}

// With no crash-reports folder, the listing is empty and no report is new. A file already in the
// before list is not the new report, even with the latest time (an hour ahead). Of the new files
// the latest one modified wins, 10.00.05 over 10.00.00. A folder named like a report is passed
// over even though it was created last.
TEST(CrashReportsTest, TheNewestNewFileIsTheReport) {
    TestTempDir dir;
    const auto reports = dir.Path() / kCrashReportFolder;
    EXPECT_TRUE(ListCrashReports(dir.Path().string()).empty());  // no folder yet
    EXPECT_EQ(NewCrashReport(dir.Path().string(), {}), "");

    const auto now = std::filesystem::file_time_type::clock::now();
    Touch(reports / "crash-old-client.txt", now + 1h);  // older by name, but modified last
    const std::vector<std::string> before = ListCrashReports(dir.Path().string());
    EXPECT_EQ(before, (std::vector<std::string>{"crash-old-client.txt"}));
    EXPECT_EQ(NewCrashReport(dir.Path().string(), before), "");

    Touch(reports / "crash-2024-01-01_10.00.00-client.txt", now - 10s);
    Touch(reports / "crash-2024-01-01_10.00.05-client.txt", now);
    std::filesystem::create_directories(reports / "crash-folder-not-a-report");
    EXPECT_EQ(NewCrashReport(dir.Path().string(), before),
              (reports / "crash-2024-01-01_10.00.05-client.txt").string());
}

// --- A real game: masked everywhere, and how it ended -----------------------------------------

// A game printing the token in every position the masking must catch, then `tail` (shell).
std::string TokenPrintingGame(const std::string& tail) {
    // Each echo puts the token in one of the places the masking rows cover, plus the second secret
    // "pass word"; the script then runs tail.
    const std::string t = kToken;
    return "echo '" + t + "'; echo 'Session ID is token:" + t + ":" + kUuid + "'; echo '" + t +
           " at the start'; echo 'at the end " + t + "'; echo 'twice " + t + " in " + t +
           "'; echo 'password: pass word'; " + tail;
}

// The secrets include an empty string, which must not disturb masking.
struct WatchedGame {
    TestTempDir dir;
    LaunchState state;
    GameProcess game;
    LineCollector collector;
    GameContext context;

    WatchedGame() : context{dir.Path().string()} {
        state.SetCallback(collector.Callback());
        state.SetLogName("Mireltlog");
        state.SetSecrets({kToken, "pass word", ""});
    }

    // The reader takes 64 bytes at a time, so the 70-byte session line (20 + 17 + 1 + 32) spans
    // two reads and must still be masked whole. WaitForEnd without a stop token blocks until the
    // latest game exits. Run may be called again on the same object for a second game.
    std::optional<GameEnd> Run(const std::string& script) {
        auto started = game.Start({"/bin/sh", "-c", script}, context.gameDirectory);
        EXPECT_TRUE(started.Ok());
        state.SetReaderThread(game.ReadOutput(state, context, 64));
        auto watch = game.WatchLatest();
        EXPECT_NE(watch, nullptr);
        return watch ? watch->WaitForEnd() : std::nullopt;
    }
};

// The same masked lines must reach the callback and the ring, in order. The launch log is searched
// rather than compared whole, and the final loop covers every other file the launch writes.
TEST(GameFeedbackTest, TheTokenNeverReachesTheLogTheCallbackOrTheRing) {
    WatchedGame run;
    std::optional<GameEnd> end = run.Run(TokenPrintingGame("exit 0"));
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitStatus, 0);
    EXPECT_FALSE(GameCrashed(*end));

    // The last line is masked because "pass word" is the second secret.
    const std::vector<std::string> expected{"********",
                                            std::string("Session ID is token:********:") + kUuid,
                                            "******** at the start",
                                            "at the end ********",
                                            "twice ******** in ********",
                                            "password: ********"};
    EXPECT_EQ(run.collector.Lines(), expected);
    const std::string log = ReadWholeFile(run.context.LaunchLogPath("Mireltlog"));
    EXPECT_EQ(log.find(kToken), std::string::npos) << log;
    EXPECT_EQ(log.find("pass word"), std::string::npos) << log;
    EXPECT_NE(log.find("twice ******** in ********"), std::string::npos) << log;
    EXPECT_EQ(run.state.Output().Since(0, 0).lines, expected);
    // Nothing anywhere in the game directory holds the token.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(run.dir.Path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(ReadWholeFile(entry.path()).find(kToken), std::string::npos) << entry.path();
        }
    }
}

TEST(GameFeedbackTest, AGameThatWritesACrashReportAndFailsIsReportedWithItsMaskedTail) {
    WatchedGame run;
    // A report from an earlier game is not this game's.
    test::WriteWholeFile(run.dir.Path() / "crash-reports/crash-earlier.txt", "old");
    std::string script;
    for (int i = 0; i < 50; ++i) {
        script += "echo 'line " + std::to_string(i) + "'; ";
    }
    script += TokenPrintingGame(
        "mkdir -p crash-reports; echo report > crash-reports/crash-2024-05-01_12.00.00-client.txt; "
        "exit 1");
    std::optional<GameEnd> end = run.Run(script);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitStatus, 1);
    EXPECT_TRUE(GameCrashed(*end));
    EXPECT_EQ(end->crashReport,
              (run.dir.Path() / "crash-reports/crash-2024-05-01_12.00.00-client.txt").string());
    EXPECT_EQ(end->launchLog, run.context.LaunchLogPath("Mireltlog"));
    ASSERT_EQ(end->lastLines.size(), kCrashTailLines);
    EXPECT_EQ(end->lastLines.front(), "line 16");
    EXPECT_EQ(end->lastLines.back(), "password: ********");
    for (const std::string& line : end->lastLines) {
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    }
}

// Status 3 right away, with no report, is a crash, and its one printed line is the whole tail. The
// second game on the same WatchedGame exits 0, which is not a crash.
TEST(GameFeedbackTest, AnEarlyFailureWithoutReportIsACrashACleanEndIsNot) {
    WatchedGame run;
    std::optional<GameEnd> failed = run.Run("echo 'Error: could not start'; exit 3");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->exitStatus, 3);
    EXPECT_EQ(failed->crashReport, "");
    EXPECT_TRUE(GameCrashed(*failed));
    EXPECT_EQ(failed->lastLines, (std::vector<std::string>{"Error: could not start"}));

    std::optional<GameEnd> clean = run.Run("echo bye");
    ASSERT_TRUE(clean.has_value());
    EXPECT_FALSE(GameCrashed(*clean));
}

// No reader is started here. Requesting a stop makes WaitForEnd return nothing while the game
// keeps running, so ExitStatus is still empty. exec makes sleep the process itself, and the kill
// then shows as 128 + 9.
TEST(GameFeedbackTest, WaitingForTheEndStopsOnRequestAndLeavesTheGameRunning) {
    WatchedGame run;
    ASSERT_TRUE(run.game.Start({"/bin/sh", "-c", "exec sleep 30"}, run.context.gameDirectory));
    auto watch = run.game.WatchLatest();
    ASSERT_NE(watch, nullptr);
    std::stop_source stop;
    std::optional<GameEnd> end;
    std::thread waiter([&] { end = watch->WaitForEnd(stop.get_token()); });
    std::this_thread::sleep_for(100ms);
    stop.request_stop();
    waiter.join();
    EXPECT_FALSE(end.has_value());
    EXPECT_FALSE(run.game.ExitStatus().has_value());
    run.game.Kill();
    EXPECT_EQ(run.game.Wait().ValueOr(-1), 128 + 9);
}

}  // namespace
}  // namespace tavrin
