// Launches of the real demo game with the real Java runtime, from a copy of the game
// directory the build installs beside the launcher.
#include "launch/LaunchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "LineCollector.h"
#include "common/Text.h"
#include "launch/LaunchArguments.h"
#include "launch/LaunchLog.h"
#include "launch/Natives.h"
#include "launch/SplitCommandLine.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::TestTempDir;
using test::WriteWholeFile;
using testing::LineCollector;

// Matches a header line: twenty dashes, a date in the form DateTimeText produces, then twenty
// dashes. Hour, minute and seconds are nested optionals, so a later part can appear only after the
// earlier ones, e.g. 2018年12月31日20时22分 between the dashes.
const std::regex kHeader("^-{20}[0-9]+年[0-9]+月[0-9]+日([0-9]+时([0-9]+分([0-9]+秒)?)?)?-{20}$");

// The log's lines, top (newest) first.
std::vector<std::string> LogLines(const std::string& path) {
    std::string text = ReadWholeFile(path);
    // Each log line ends in "\r\n", so the text ends with a separator. The empty piece after it is
    // dropped so the count equals the number of written lines.
    std::vector<std::string> lines = SplitText(text, "\r\n");
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

// Each test gets its own temporary directory holding a ".minecraft" copy of the installed demo
// game and a request for the demo version. Output lines reach collector through the request's
// callback.
class DemoLaunchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Arguments and output in UTF-8, whatever the machine's locale.
        ::setenv("LC_ALL", "C.UTF-8", 1);
        context.gameDirectory = dir / ".minecraft";
        // Only what the build installs: a launch from the build's own directory may have
        // left a log and unpacked natives there.
        for (const char* part : {"versions", "libraries", "assets"}) {
            std::error_code error;
            // Both calls report through the same error_code, so a failing part is named in the
            // assertion instead of throwing. create_directories makes sure the copy target exists.
            fs::create_directories(context.gameDirectory + "/" + part, error);
            fs::copy(std::string(TAVRIN_DEMO_GAME_DIR) + "/" + part,
                     context.gameDirectory + "/" + part, fs::copy_options::recursive, error);
            ASSERT_FALSE(error) << part << ": " << error.message();
        }
        request.versionId = "tavrin-demo";
        request.javaPath = TAVRIN_DEMO_JAVA;
        request.playerName = "Steve";
        // This token is 32 characters, which is the length the demo reports in "access token:
        // given, 32 characters".
        request.accessToken = "0123456789abcdef0123456789abcdef";
        request.uuid = "f00dfeedf00dfeedf00dfeedf00dfeed";
        request.maxMemoryMb = "256";
        request.launcherName = "Mirelt";
        request.logName = "Mireltlog";
        request.outputCallback = collector.Callback();
    }

    // Launches and waits until the game has ended and all its output has arrived.
    int LaunchAndWait() {
        // A positive pid means the game started. Only then is it waited for and required to exit
        // with 0. Negative launch codes are returned untouched for the caller to check.
        int pid = LaunchGame(context, request, state, game);
        if (pid > 0) {
            auto status = game.Wait();
            EXPECT_TRUE(status.Ok());
            EXPECT_EQ(status.ValueOr(-1), 0);
        }
        return pid;
    }

    // Uses the same name as request.logName, so it points at the log this launch writes.
    std::string LogPath() const { return context.LaunchLogPath("Mireltlog"); }

    TestTempDir dir;
    GameContext context;
    LaunchRequest request;
    LineCollector collector;
    // Members are destroyed in reverse order, so game is destroyed before state and collector.
    LaunchState state;  // before the game process: its readers read it
    GameProcess game;
};

struct PlayerRow {
    const char* name;
    std::string playerName;
};

// Each PlayerRow's name becomes the test's suffix, and its playerName is the one launched with.
class DemoArgumentsTest : public DemoLaunchTest, public ::testing::WithParamInterface<PlayerRow> {};

TEST_P(DemoArgumentsTest, TheGameReceivesExactlyTheBuiltArguments) {
    request.playerName = GetParam().playerName;
    request.userProperties = R"({"textures":["a b"]})";
    request.windowWidth = "854";
    request.windowHeight = "480";
    request.serverAddress = "192.0.2.7:25570";
    ExtractNatives(context, request.versionId);

    // The built command line is split back into arguments. Everything after the main class name is
    // a game argument, and the demo echoes each one as "argument i: value".
    std::vector<std::string> built = SplitCommandLine(BuildLaunchArguments(context, request));
    auto mainClass = std::find(built.begin(), built.end(), "tavrin.demo.DemoGame");
    ASSERT_NE(mainClass, built.end());
    std::vector<std::string> expected(mainClass + 1, built.end());

    int pid = LaunchAndWait();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(pid, game.ProcessId());
    std::vector<std::string> lines = collector.Take();

    std::vector<std::string> received;
    std::string countLine = "argument count: " + std::to_string(expected.size());
    EXPECT_NE(std::find(lines.begin(), lines.end(), countLine), lines.end());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The demo prints a placeholder for the value following "--accessToken", so the expected
        // line uses that placeholder instead of the token.
        bool secret = i > 0 && expected[i - 1] == "--accessToken";
        std::string want = "argument " + std::to_string(i) + ": " +
                           (secret ? "<access token, 32 characters>" : expected[i]);
        EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
    }
    auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("player: " + GetParam().playerName));
    EXPECT_TRUE(has("version: Mirelt - Module Launcher"));
    EXPECT_TRUE(has("game directory: " + context.gameDirectory));
    EXPECT_TRUE(has("assets: " + context.AssetsDirectory() + " (index demo, present)"));
    EXPECT_TRUE(has("user properties: " + request.userProperties));
    EXPECT_TRUE(has("window size: 854x480"));
    EXPECT_TRUE(has("server: 192.0.2.7 port 25570"));
    EXPECT_TRUE(has("demo mode: showcase"));
    EXPECT_TRUE(has("library class: loaded (greeting library 1.0)"));
    EXPECT_TRUE(has("native library: loaded (answer 42)"));
    // The path is compared in canonical form, so symbolic links or dot parts in the temporary path
    // cannot make it differ from what the game reports.
    EXPECT_TRUE(has("working directory: " + fs::canonical(context.gameDirectory).string()));
    EXPECT_TRUE(has("access token: given, 32 characters"));
    // The token itself appears nowhere: not in the output, not in the log.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find(request.accessToken), std::string::npos) << line;
    }
    // The token must also be absent from the launch log file.
    EXPECT_EQ(ReadWholeFile(LogPath()).find(request.accessToken), std::string::npos);
}

// Each player name is a quoting edge case for building and splitting the command line: spaces with
// quotes, backslashes before a quote and at the end, non-ASCII text, and text shaped like a ${...}
// placeholder that must reach the game literally.
INSTANTIATE_TEST_SUITE_P(Players, DemoArgumentsTest,
                         ::testing::Values(PlayerRow{"space_and_quote", "Steve \"the\" Builder"},
                                           PlayerRow{"backslashes_before_quote",
                                                     "back\\slash\\\" end\\"},
                                           PlayerRow{"chinese", "玩家 一号"},
                                           PlayerRow{"looks_like_a_placeholder", "${auth_uuid}x"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemoLaunchTest, TheLogHoldsTheHeaderBelowTheGamesOutputNewestFirst) {
    ExtractNatives(context, request.versionId);
    ASSERT_GT(LaunchAndWait(), 0);
    std::vector<std::string> output = collector.Take();
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.front(), "Tavrin demo game started");
    EXPECT_EQ(output.back(), "Tavrin demo game finished");

    std::vector<std::string> log = LogLines(LogPath());
    // The log has exactly one more line than the output: the header at the bottom, with the output
    // reversed above it.
    ASSERT_EQ(log.size(), output.size() + 1);
    EXPECT_TRUE(std::regex_match(log.back(), kHeader)) << log.back();
    std::vector<std::string> newestFirst(output.rbegin(), output.rend());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.end() - 1), newestFirst);
}

TEST_F(DemoLaunchTest, ASecondLaunchPutsItsHeaderAboveEverythingOfTheFirst) {
    ExtractNatives(context, request.versionId);
    ASSERT_GT(LaunchAndWait(), 0);
    std::size_t firstLines = LogLines(LogPath()).size();
    // Emptying the collector here makes secondOutput hold only the second game's lines.
    collector.Take();
    request.playerName = "Second";
    ASSERT_GT(LaunchAndWait(), 0);
    std::vector<std::string> secondOutput = collector.Take();

    std::vector<std::string> log = LogLines(LogPath());
    std::vector<std::size_t> headers;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (std::regex_match(log[i], kHeader)) {
            headers.push_back(i);
        }
    }
    ASSERT_EQ(headers.size(), 2u);
    // Top to bottom: the second game's output, its header, the first game's output, the
    // first header.
    EXPECT_EQ(headers[0], secondOutput.size());
    EXPECT_EQ(log.size() - headers[0] - 1, firstLines);
    EXPECT_EQ(log.front(), "Tavrin demo game finished");
    // Each player line must appear once, and only on its own side of the second header.
    EXPECT_EQ(std::count(log.begin(), log.begin() + headers[0], "player: Second"), 1);
    EXPECT_EQ(std::count(log.begin() + headers[0], log.end(), "player: Steve"), 1);
}

TEST_F(DemoLaunchTest, NothingAtTheJavaPathGivesMinusFourAndNoLogLine) {
    request.javaPath = dir / "no-java-here/bin/java";
    // A log name left over from an earlier launch must be cleared even though the launch fails
    // before starting Java.
    state.SetLogName("left over");
    EXPECT_EQ(LaunchGame(context, request, state, game), kLaunchJavaMissing);
    EXPECT_EQ(state.LogName(), "");
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_EQ(game.ProcessId(), 0);
}

TEST_F(DemoLaunchTest, AVersionWithoutGameArgumentsGivesMinusThree) {
    WriteWholeFile(context.ManifestPath("no-arguments"),
                   R"({"inheritsFrom": "", "mainClass": "tavrin.demo.DemoGame", "libraries": []})");
    request.versionId = "no-arguments";
    EXPECT_EQ(LaunchGame(context, request, state, game), kLaunchNoGameArguments);
    EXPECT_FALSE(fs::exists(LogPath()));
    EXPECT_EQ(game.ProcessId(), 0);
    EXPECT_EQ(state.ReaderThread(), nullptr);
}

TEST_F(DemoLaunchTest, AnEmptyLogNameTouchesNoFile) {
    ExtractNatives(context, request.versionId);
    request.logName.clear();
    auto before = fs::last_write_time(context.gameDirectory);
    ASSERT_GT(LaunchAndWait(), 0);
    EXPECT_FALSE(collector.Take().empty());
    for (const auto& entry : fs::directory_iterator(context.gameDirectory)) {
        EXPECT_NE(entry.path().extension(), ".log") << entry.path();
    }
    // A directory's modification time changes when an entry is created or removed, so an unchanged
    // time also rules out a temporary file that was later deleted.
    EXPECT_EQ(fs::last_write_time(context.gameDirectory), before);
}

TEST_F(DemoLaunchTest, WithoutItsNativesTheGameStillRunsAndSaysSo) {
    // ExtractNatives is not called, so the native library is missing, yet the game must still exit
    // with 0 and report it.
    ASSERT_GT(LaunchAndWait(), 0);
    std::vector<std::string> lines = collector.Take();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return StartsWith(line, "native library: missing");
    }));
}

}  // namespace
}  // namespace tavrin
