// A full disk under the game directory: a 1 MiB tmpfs mounted for the test in a private mount
// namespace of a child process. The launch goes on, a good launch log or native library is
// never replaced by a half-written one, and nothing is reported as done that was not done.
#include "ChildProcess.h"

#include "launch/GameContext.h"
#include "launch/GameProcess.h"
#include "launch/JarBuilder.h"
#include "launch/LaunchDriver.h"
#include "launch/LaunchLog.h"
#include "launch/Natives.h"
#include "support/TestTempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using hardening::ChildReport;
using hardening::RunInChild;
using test::TestTempDir;

constexpr std::size_t kSmallDisk = 1024 * 1024;

// Opening at the end lets tellg give the size in one step; a file that cannot be opened reads as
// empty, just like an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::string RandomBytes(std::size_t size) {
    // A fixed seed gives the same bytes on every run, and random bytes do not compress, so a
    // stored entry keeps its full size.
    std::mt19937 random(99);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// Names below `directory` (recursively) that start with a dot: the temporary files a write
// leaves when it does not clean up after a failure.
std::string TemporaryLeftovers(const std::string& directory) {
    std::string found;
    std::error_code error;
    // An error while walking ends the loop quietly and returns what was found up to then.
    for (auto it = std::filesystem::recursive_directory_iterator(directory, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->path().filename().string().front() == '.') {
            found += it->path().filename().string() + " ";
        }
    }
    return found;
}

// Mounts the small disk on `game` in a private namespace and runs `body` there.
ChildReport OnSmallDisk(const std::string& game, const std::function<std::string()>& body) {
    // Created in the parent before the fork, so the mount point exists; the tmpfs covers it only
    // inside the child's namespace and is gone when the child ends.
    std::filesystem::create_directories(game);
    return RunInChild([&]() -> std::string {
        // A failed namespace or mount returns its "SKIP: " text, which the test turns into a skip.
        if (std::string why = hardening::EnterPrivateMountNamespace(); !why.empty()) {
            return why;
        }
        if (std::string why = hardening::MountSmallDisk(game, kSmallDisk); !why.empty()) {
            return why;
        }
        return body();
    });
}

TEST(FullDisk, LaunchGoesOnAndTheGoodLogStaysWhole) {
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string game = dir.File("game");
    // The "Java" lives outside the full disk; it says one line and ends.
    const std::string java = dir.File("java");
    // A shell script stands in for Java; it lies outside the game directory, so the full disk does
    // not stop it from running.
    std::ofstream(java) << "#!/bin/sh\necho hello from the game\n";
    // Owner read, write and execute, so the launch can run it.
    std::filesystem::permissions(java, std::filesystem::perms::owner_all);

    const ChildReport report = OnSmallDisk(game, [&]() -> std::string {
        const GameContext context{game, &LinuxConventions()};
        std::filesystem::create_directories(game + "/versions/v");
        // The smallest version file the launch needs: an id, a main class and one argument
        // template.
        std::ofstream(game + "/versions/v/v.json")
            << R"({"id":"v","mainClass":"Main","minecraftArguments":"--username ${auth_player_name}"})";
        const std::string logPath = context.LaunchLogPath("Mireltlog");
        // About 300 KB of earlier log, so a rewrite needs more than the disk has left.
        std::vector<std::string> earlier;
        // About 95 bytes a line times 3000 lines comes to roughly 300 KB.
        for (int i = 0; i < 3000; ++i) {
            earlier.push_back("earlier line " + std::to_string(i) + std::string(80, '.'));
        }
        if (!WriteLaunchLogLines(earlier, logPath).Ok()) {
            return "the earlier log could not be written";
        }
        const std::string goodLog = ReadAll(logPath);
        // Leaves about 16 KiB free, far less than the earlier log needs to be written again.
        if (std::string why = hardening::FillDisk(game, 16 * 1024); !why.empty()) {
            return why;
        }

        std::string problems;
        // The write must report failure and leave the log byte for byte as it was.
        if (WriteLaunchLog("one more line", logPath).Ok()) {
            problems += "a log write on a full disk reported success; ";
        }
        if (ReadAll(logPath) != goodLog) {
            problems += "the good log changed after a failed write; ";
        }

        std::atomic<int> lines{0};
        std::atomic<bool> heard{false};
        LaunchState state;
        int pid = 0;
        {
            GameProcess process;
            LaunchRequest request;
            request.versionId = "v";
            request.javaPath = java;
            request.playerName = "Steve";
            request.maxMemoryMb = "512";
            request.launcherName = "Mirelt";
            request.logName = "Mireltlog";
            request.outputCallback = [&](const std::string& line) {
                ++lines;
                if (line == "hello from the game") {
                    heard = true;
                }
            };
            // Zero or a negative value means the launch did not start; its value goes into the
            // problem text below.
            pid = LaunchGame(context, request, state, process);
            if (pid > 0) {
                auto status = process.Wait();
                if (!status.Ok() || status.Value() != 0) {
                    problems += "the game did not run to its end; ";
                }
            }
            state.StopReader();
        }
        if (pid <= 0) {
            problems += "the launch stopped at the full disk (" + std::to_string(pid) + "); ";
        }
        if (!heard) {
            problems += "the game's output never reached the callback; ";
        }
        // The launch itself must not have replaced the good log either.
        if (ReadAll(logPath) != goodLog) {
            problems += "the good log was replaced on a full disk; ";
        }
        if (std::string left = TemporaryLeftovers(game); !left.empty()) {
            problems += "temporary files left: " + left;
        }
        return problems;
    });
    // Without rights to make a mount namespace or mount a tmpfs the test is skipped, not failed.
    if (report.skipped) {
        GTEST_SKIP() << report.text;
    }
    EXPECT_TRUE(report.exited);
    EXPECT_EQ(report.text, "");
}

TEST(FullDisk, GoodNativeLibraryStaysWhenItsReplacementDoesNotFit) {
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string game = dir.File("game");
    const std::string goodJar = dir.File("good.jar");
    const std::string newJar = dir.File("new.jar");
    // 200 KiB of one repeated byte compresses to very little inside the jar.
    const std::string goodLibrary = std::string(200 * 1024, 'g');
    ASSERT_TRUE(testing::MakeJar(goodJar, {{.name = "libgame.so", .content = goodLibrary}}));
    // The new library is incompressible and larger than what the disk has left; a small
    // file after it still fits.
    ASSERT_TRUE(testing::MakeJar(
        newJar, {{.name = "libgame.so", .content = RandomBytes(600 * 1024), .stored = true},
                 {.name = "small.so", .content = "tiny"}}));

    const ChildReport report = OnSmallDisk(game, [&]() -> std::string {
        // Inside the game directory, so it lies on the small tmpfs.
        const std::string natives = game + "/$natives";
        std::filesystem::create_directories(natives);
        NativesReport first;
        if (!UnpackNativeJar(goodJar, natives, first) || first.filesWritten != 1) {
            return "the good library could not be unpacked";
        }
        // Leaves about 100 KiB: the 600 KiB stored library cannot fit, while "tiny" can.
        if (std::string why = hardening::FillDisk(game, 100 * 1024); !why.empty()) {
            return why;
        }
        NativesReport second;
        std::string problems;
        // A skipped entry must not make the whole jar count as unreadable; only a false return is
        // reported here.
        if (!UnpackNativeJar(newJar, natives, second)) {
            problems += "the jar was reported unreadable; ";
        }
        if (ReadAll(natives + "/libgame.so") != goodLibrary) {
            problems += "the good library was damaged; ";
        }
        if (ReadAll(natives + "/small.so") != "tiny") {
            problems += "the file that fits was not unpacked; ";
        }
        // Only small.so may count as written; the library that did not fit must not.
        if (second.filesWritten != 1) {
            problems += "filesWritten is " + std::to_string(second.filesWritten) + ", not 1; ";
        }
        bool skipReported = false;
        // Any skipped entry whose text contains the library's name counts as the skip being
        // reported.
        for (const std::string& skipped : second.skippedEntries) {
            skipReported = skipReported || skipped.find("libgame.so") != std::string::npos;
        }
        if (!skipReported) {
            problems += "the library that did not fit is not reported as skipped; ";
        }
        if (std::string left = TemporaryLeftovers(natives); !left.empty()) {
            problems += "temporary files left: " + left;
        }
        return problems;
    });
    if (report.skipped) {
        GTEST_SKIP() << report.text;
    }
    EXPECT_TRUE(report.exited);
    EXPECT_EQ(report.text, "");
}

}  // namespace
}  // namespace tavrin
