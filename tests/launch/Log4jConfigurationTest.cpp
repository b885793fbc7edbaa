// The logging configuration the launcher writes for versions whose log4j runs lookups, loaded
// by a real log4j 2 (Debian's) in a real JVM. That log4j (2.19) never runs lookups in
// messages, so these tests prove that the file loads, that lines come out in the launcher's
// format on the console and in logs/latest.log, and that the older versions' filter drops a
// message holding "${". That no pattern lets a lookup through is checked on the written text
// itself (ModernVersionsTest, HasNoPatternThatLetsALookupThrough), whatever the log4j version.
#include "launch/Log4jMend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "common/Text.h"
#include "launch/VersionManifest.h"
#include "platform/Process.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::TestTempDir;
using test::WriteWholeFile;

constexpr const char* kLog4jApi = "/usr/share/java/log4j-api.jar";
constexpr const char* kLog4jCore = "/usr/share/java/log4j-core.jar";

// Runs the probe with the configuration written for a chain with log4j-core `version`;
// returns its standard output and error, line by line.
std::vector<std::string> ProbeOutput(const TestTempDir& dir, const std::string& version) {
    const std::string game = dir / "game";
    fs::create_directories(game + "/versions/v");
    WriteWholeFile(
        game + "/versions/v/v.json",
        R"({"libraries":[{"name":"org.apache.logging.log4j:log4j-core:)" + version + R"("}]})");
    const GameContext context{game, &HostConventions()};
    const Log4jProtection protection =
        Log4jProtectionFor(context, LaunchManifests::Load(context, "v"));
    EXPECT_TRUE(protection.needed);
    EXPECT_TRUE(WriteLog4jConfiguration(protection).Ok());

    std::vector<std::string> argv{TAVRIN_DEMO_JAVA, "-cp",
                                  std::string(kLog4jApi) + ":" + kLog4jCore};
    for (const std::string& argument : Log4jArguments(protection)) {
        argv.push_back(argument);
    }
    argv.push_back(std::string(TAVRIN_TEST_JAVA_SOURCES) + "/Log4jProbe.java");
    auto started = Process::Start(argv, game);
    if (!started) {
        ADD_FAILURE() << started.GetError().Describe();
        return {};
    }
    std::string output;
    char buffer[4096];
    for (;;) {
        auto got = started.Value().ReadSome(buffer, sizeof buffer);
        if (!got || got.Value() == 0) {
            break;
        }
        output.append(buffer, got.Value());
    }
    EXPECT_EQ(started.Value().WaitForExit().ValueOr(-1), 0) << output;
    std::vector<std::string> lines = SplitText(output, "\n");
    if (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

const std::regex kPlainLine(R"(^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\] \[main/INFO\]: .*$)");

TEST(Log4jConfiguration, PrintsLookupsAsWrittenInPlainLines) {
    if (!fs::exists(kLog4jCore)) {
        GTEST_SKIP() << "liblog4j2-java is not installed";
    }
    TestTempDir dir;
    const std::vector<std::string> lines = ProbeOutput(dir, "2.8.1");
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, kPlainLine)) << line;
    }
    EXPECT_TRUE(EndsWith(lines[1], "]: chat: ${java:version}")) << lines[1];
    EXPECT_TRUE(EndsWith(lines[2], "]: chat from Steve: ${env:HOME}")) << lines[2];
    // The game's own log file beside the game gets the same lines.
    EXPECT_NE(test::ReadWholeFile(dir / "game/logs/latest.log").find("chat: ${java:version}"),
              std::string::npos);
}

TEST(Log4jConfiguration, BeforeLog4j27DropsMessagesHoldingALookup) {
    if (!fs::exists(kLog4jCore)) {
        GTEST_SKIP() << "liblog4j2-java is not installed";
    }
    TestTempDir dir;
    const std::vector<std::string> lines = ProbeOutput(dir, "2.0-beta9");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(EndsWith(lines[0], "]: plain line")) << lines[0];
    EXPECT_TRUE(EndsWith(lines[1], "]: last line")) << lines[1];
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, kPlainLine)) << line;
    }
}

}  // namespace
}  // namespace tavrin
