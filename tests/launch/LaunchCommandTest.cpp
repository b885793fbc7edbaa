// The command-line front end: `tavrin-launcher --launch VERSION --player NAME`, run from a
// copy of the program with its game directory beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/Process.h"
#include "support/FakeGame.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::TestTempDir;
using test::WriteWholeFile;

struct RunResult {
    int status = -1;
    std::string output;  // standard output and error together
};

class LaunchCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        program = dir / "app/tavrin-launcher";
        fs::create_directories(dir / "app");
        fs::copy_file(TAVRIN_LAUNCHER, program);
        // A launch without --player logs in through the login module beside the program.
        fs::copy_file(TAVRIN_LOGIN_MODULE,
                      dir / ("app/" + fs::path(TAVRIN_LOGIN_MODULE).filename().string()));
        for (const char* part : {"versions", "libraries", "assets"}) {
            std::error_code error;
            fs::create_directories(dir / ("app/.minecraft/" + std::string(part)), error);
            fs::copy(std::string(TAVRIN_DEMO_GAME_DIR) + "/" + part,
                     dir / ("app/.minecraft/" + std::string(part)), fs::copy_options::recursive,
                     error);
            ASSERT_FALSE(error) << error.message();
        }
        WriteWholeFile(dir / "app/.minecraft/versions/broken-child/broken-child.json",
                       R"({"inheritsFrom":"no-such-parent","arguments":{"jvm":[]}})");
    }

    RunResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), program);
        RunResult result;
        auto started = Process::Start(args, dir.Path());
        if (!started) {
            ADD_FAILURE() << started.GetError().Describe();
            return result;
        }
        char buffer[4096];
        for (;;) {
            auto got = started.Value().ReadSome(buffer, sizeof buffer);
            if (!got || got.Value() == 0) {
                break;
            }
            result.output.append(buffer, got.Value());
        }
        result.status = started.Value().WaitForExit().ValueOr(-1);
        return result;
    }

    TestTempDir dir;
    std::string program;
};

TEST_F(LaunchCommandTest, LaunchesTheDemoGameAndPrintsItsOutput) {
    // Java from the settings beside the program; no Memory setting: the default heap.
    WriteWholeFile(dir / "app/TavrinLauncherConfig.log",
                   "[JavaPath]\r\nJavaPath=" + std::string(TAVRIN_DEMO_JAVA) + "\r\n");
    RunResult run = Run({"--launch", "tavrin-demo", "--player", "Command Line"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("player: Command Line\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("native library: loaded (answer 42)\n"), std::string::npos);
    EXPECT_NE(run.output.find("Tavrin demo game finished\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "app/.minecraft/$natives/libtavrindemo.so"));
    EXPECT_TRUE(fs::exists(dir / "app/.minecraft/Mireltlog.log"));
}

TEST_F(LaunchCommandTest, WithoutJavaAndHeapSettingsBothAreChosen) {
    // No settings file at all; the machine's Java 17 beside the program, as a pack ships it.
    fs::create_directory_symlink(fs::canonical(TAVRIN_DEMO_JAVA).parent_path().parent_path(),
                                 dir / "app/jre");
    RunResult run = Run({"--launch", "tavrin-modern", "--player", "Auto"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(" (chosen automatically: the JavaPath setting is empty)\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("player: Auto\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Tavrin demo game finished\n"), std::string::npos) << run.output;
}

TEST_F(LaunchCommandTest, LaunchesTheModernDemoThroughItsModuleAndClassifierNatives) {
    // Three levels: a loader-style version whose start-up module is on the module path, over
    // a vanilla-style root whose natives come as a classifier jar on the classpath and whose
    // Windows-only JVM option would stop this JVM if it slipped through.
    WriteWholeFile(dir / "app/TavrinLauncherConfig.log",
                   "[JavaPath]\r\nJavaPath=" + std::string(TAVRIN_DEMO_JAVA) +
                       "\r\n[Memory]\r\nMemory=256\r\n[AutoJoin]\r\nAutoJoin=mc.example.org\r\n"
                       "[High]\r\nHigh=480\r\n[Wide]\r\nWide=854\r\n");
    RunResult run = Run({"--launch", "tavrin-modern", "--player", "Modern Player"});
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* expected : {
             "bootstrap module: tavrin.demo.boot\n",
             "ignore list: demo-bootstrap,tavrin-modern-base.jar\n",
             "player: Modern Player\n",
             "version: tavrin-modern\n",
             "demo mode: modern\n",
             "window size: 854x480\n",
             "server: none\n",
             "quick play: mc.example.org:25565\n",
             "launcher brand: Tavrin Launcher 1.9.1\n",
             "natives resource: natives-linux resource\n",
             "library class: loaded",
             "native library: loaded (answer 42)\n",
             "Tavrin demo game finished\n",
         }) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("TavrinWindowsOnlyOption"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("--clientId"), std::string::npos) << run.output;
}

// A home of a Java 8 that is not really there: its release file says 8, its java fails.
std::string FakeJava8(const TestTempDir& dir) {
    WriteWholeFile(dir / "old-java/release", "JAVA_VERSION=\"1.8.0_202\"\nOS_ARCH=\"amd64\"\n");
    const std::string java = dir / "old-java/bin/java";
    WriteWholeFile(java, "#!/bin/sh\necho 'fake java 8 was started'\nexit 1\n");
    fs::permissions(java, fs::perms::owner_all);
    return java;
}

// Whether this machine has a Java 21 or newer where the launcher is meant to look: in
// JAVA_HOME, or in a runtime folder beside the system's own java (/usr/bin/java leads into
// /usr/lib/jvm/<runtime>/bin/java). Read here from the runtimes' release files, not from the
// launcher, so that a launcher that stopped finding them fails rather than takes the other
// branch.
bool MachineHasJava21OrNewer() {
    std::vector<fs::path> homes;
    if (const char* javaHome = std::getenv("JAVA_HOME"); javaHome != nullptr && *javaHome) {
        homes.emplace_back(javaHome);
    }
    std::error_code error;
    const fs::path systemJava = fs::canonical("/usr/bin/java", error);
    if (!error) {
        for (const auto& entry :
             fs::directory_iterator(systemJava.parent_path().parent_path().parent_path(), error)) {
            homes.push_back(entry.path());
        }
    }
    for (const fs::path& home : homes) {
        const std::string release = test::ReadWholeFile((home / "release").string());
        const std::size_t at = release.find("JAVA_VERSION=\"");
        if (at == std::string::npos || ::access((home / "bin/java").c_str(), X_OK) != 0) {
            continue;
        }
        const char* version = release.c_str() + at + 14;
        const int major = std::atoi(version) == 1 ? std::atoi(version + 2) : std::atoi(version);
        if (major >= 21) {
            return true;
        }
    }
    return false;
}

TEST_F(LaunchCommandTest, AVersionNeverStartsOnARuntimeTooOldForIt) {
    const std::string fake8 = FakeJava8(dir);
    WriteWholeFile(dir / "app/TavrinLauncherConfig.log",
                   "[JavaPath]\r\nJavaPath=" + fake8 + "\r\n[Memory]\r\nMemory=256\r\n");
    // tavrin-modern asks for Java 17: the selected Java 8 is passed over for a 17 found on
    // this machine, and stderr says which.
    RunResult run = Run({"--launch", "tavrin-modern", "--player", "P"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("using Java 17 at "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("this version needs 17"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("fake java 8 was started"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("bootstrap module: tavrin.demo.boot\n"), std::string::npos);

    // A version that needs a runtime nobody has: nothing starts, and the reason is given.
    WriteWholeFile(dir / "app/.minecraft/versions/needs-99/needs-99.json",
                   R"({"inheritsFrom":"tavrin-modern","javaVersion":{"majorVersion":99}})");
    run = Run({"--launch", "needs-99", "--player", "P"});
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("this version needs Java 99 or newer; no such runtime was found"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("started as process"), std::string::npos) << run.output;
}

TEST_F(LaunchCommandTest, AVersionNeedingJava21RunsOnOneWhereOneIsFound) {
    WriteWholeFile(dir / "app/TavrinLauncherConfig.log",
                   "[JavaPath]\r\nJavaPath=" + std::string(TAVRIN_DEMO_JAVA) +
                       "\r\n[Memory]\r\nMemory=256\r\n");
    WriteWholeFile(dir / "app/.minecraft/versions/needs-21/needs-21.json",
                   R"({"inheritsFrom":"tavrin-modern","javaVersion":{"majorVersion":21}})");
    const RunResult run = Run({"--launch", "needs-21", "--player", "P"});
    if (MachineHasJava21OrNewer()) {
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("this version needs 21"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Tavrin demo game finished\n"), std::string::npos) << run.output;
    } else {
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("this version needs Java 21 or newer"), std::string::npos)
            << run.output;
    }
}

struct RefusalRow {
    const char* name;
    std::vector<std::string> args;
    std::string message;
};

class LaunchCommandRefusalTest : public LaunchCommandTest,
                                 public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(LaunchCommandRefusalTest, SaysWhyAndStartsNothing) {
    RunResult run = Run(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(dir / "app/.minecraft/Mireltlog.log"));
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, LaunchCommandRefusalTest,
    ::testing::Values(RefusalRow{"unknown_version",
                                 {"--launch", "no-such-version", "--player", "P"},
                                 "unknown version \"no-such-version\""},
                      RefusalRow{"no_version", {"--launch"}, "missing VERSION"},
                      RefusalRow{"broken_parent",
                                 {"--launch", "broken-child", "--player", "P"},
                                 "version \"broken-child\" inherits from \"no-such-parent\", "
                                 "which is not installed"},
                      RefusalRow{"no_player", {"--launch", "tavrin-demo"}, "no player name"},
                      RefusalRow{"player_without_name",
                                 {"--launch", "tavrin-demo", "--player"},
                                 "--player needs a NAME"}),
    [](const auto& info) { return std::string(info.param.name); });

// A game that writes a crash report and fails: one line names the report, and the launcher
// exits with the game's status. A game that ends well adds no such line.
TEST_F(LaunchCommandTest, ACrashedGameIsNamedWithItsReportAndItsStatusIsTheLaunchers) {
    test::InstallFakeGame(dir / "app/.minecraft");
    WriteWholeFile(
        dir / "app/TavrinLauncherConfig.log",
        "[JavaPath]\r\nJavaPath=" + test::FakeJavaPath() + "\r\n[Jvm]\r\nJvm=-Dfake.crash=1\r\n");
    RunResult crashed = Run({"--launch", test::kFakeGameVersion, "--player", "P"});
    EXPECT_EQ(crashed.status, 1) << crashed.output;
    const std::string reports = (dir.Path() / "app/.minecraft/crash-reports").string();
    ASSERT_TRUE(fs::exists(reports));
    const std::string report = fs::directory_iterator(reports)->path().string();
    EXPECT_NE(crashed.output.find(
                  "tavrin-launcher --launch: the game crashed; crash report: " + report + "\n"),
              std::string::npos)
        << crashed.output;

    WriteWholeFile(dir / "app/TavrinLauncherConfig.log",
                   "[JavaPath]\r\nJavaPath=" + test::FakeJavaPath() + "\r\n");
    RunResult clean = Run({"--launch", test::kFakeGameVersion, "--player", "P"});
    EXPECT_EQ(clean.status, 0) << clean.output;
    EXPECT_NE(clean.output.find("fake game finished\n"), std::string::npos) << clean.output;
    EXPECT_EQ(clean.output.find("crashed"), std::string::npos) << clean.output;
}

// A game that fails at once without a report: the line names the launch log instead.
TEST_F(LaunchCommandTest, AnEarlyFailureNamesTheLaunchLog) {
    test::InstallFakeGame(dir / "app/.minecraft");
    WriteWholeFile(
        dir / "app/TavrinLauncherConfig.log",
        "[JavaPath]\r\nJavaPath=" + test::FakeJavaPath() + "\r\n[Jvm]\r\nJvm=-Dfake.exit=3\r\n");
    RunResult run = Run({"--launch", test::kFakeGameVersion, "--player", "P"});
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("the game crashed with status 3; launch log: " +
                              (dir.Path() / "app/.minecraft/Mireltlog.log").string() + "\n"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace tavrin
