// What the player keeps when saving the settings goes wrong: a folder that refuses the write,
// a disk that is full, a launcher killed in the middle of a save, and files that are not what
// the launcher wrote.
#include "ChildProcess.h"

#include "settings/LauncherSettings.h"
#include "settings/SettingsFile.h"
#include "support/TestTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tavrin {
namespace {

using hardening::ChildReport;
using hardening::RunInChild;
using test::TestTempDir;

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

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

SettingsValues SampleValues(const std::string& tag) {
    SettingsValues values;
    values.javaSelect = 2;
    values.javaPath = "/opt/java-" + tag + "/bin/java";
    values.memory = tag == "old" ? "2048" : "4096";
    values.autoJoin = "play." + tag + ".example:25565";
    values.high = "480";
    values.wide = "854";
    values.jvm = "-Dtag=" + tag;
    values.backgroundImage = "/pictures/" + tag + ".png";
    values.gameTitle = "游戏 " + tag;
    return values;
}

// Files left beside the settings file besides the file itself.
std::vector<std::string> StrayFiles(const std::string& directory) {
    std::vector<std::string> stray;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (entry.path().filename() != kSettingsFileName) {
            stray.push_back(entry.path().filename().string());
        }
    }
    return stray;
}

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// A folder the save cannot write into, made in a private mount namespace of a child.
struct RefusingFolderRow {
    const char* name;
    bool readOnly;  // else a full disk
};

class RefusingFolder : public ::testing::TestWithParam<RefusingFolderRow> {};

TEST_P(RefusingFolder, SaveFailsAndLeavesOldFileAndRecordAsSet) {
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string folder = dir.File("program");
    std::filesystem::create_directories(folder);
    const RefusingFolderRow row = GetParam();

    const ChildReport report = RunInChild([&]() -> std::string {
        if (std::string why = hardening::EnterPrivateMountNamespace(); !why.empty()) {
            return why;
        }
        if (!row.readOnly) {
            if (std::string why = hardening::MountSmallDisk(folder, 256 * 1024); !why.empty()) {
                return why;
            }
        }
        const SettingsFile file(SettingsFilePath(folder));
        LauncherSettings settings(SampleValues("old"));
        if (!SaveSettings(file, settings).Ok()) {
            return "the first save failed";
        }
        const std::string before = ReadAll(file.Path());
        if (row.readOnly) {
            if (std::string why = hardening::MountReadOnly(folder); !why.empty()) {
                return why;
            }
        } else if (std::string why = hardening::FillDisk(folder, 0); !why.empty()) {
            return why;
        }
        // A game title long enough that the new file cannot fit the few bytes left.
        SettingsValues changed = SampleValues("new");
        changed.jvm = std::string(8000, 'j');
        settings.Replace(changed);
        const Result<void> saved = SaveSettings(file, settings);
        std::string problems;
        if (saved.Ok()) {
            problems += "the save reported success; ";
        }
        if (ReadAll(file.Path()) != before) {
            problems += "the old file changed; ";
        }
        if (!(settings.Snapshot() == changed)) {
            problems += "the record lost what was set; ";
        }
        if (file.ReadSetting("Memory") != "2048") {
            problems += "the old Memory no longer reads; ";
        }
        std::error_code ignored;
        std::filesystem::remove(folder + "/filler", ignored);
        for (const std::string& stray : StrayFiles(folder)) {
            problems += "left behind: " + stray + "; ";
        }
        return problems;
    });
    if (report.skipped) {
        GTEST_SKIP() << report.text;
    }
    EXPECT_TRUE(report.exited);
    EXPECT_EQ(report.text, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusingFolder,
                         ::testing::Values(RefusingFolderRow{"ReadOnlyFolder", true},
                                           RefusingFolderRow{"FullDisk", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFaults, FolderThatIsAFileRefusesTheWriteAndReadsEmpty) {
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    WriteAll(dir.File("program"), "not a folder");
    const SettingsFile file(SettingsFilePath(dir.File("program")));
    LauncherSettings settings(SampleValues("old"));
    EXPECT_FALSE(SaveSettings(file, settings).Ok());
    EXPECT_EQ(file.ReadSetting("Memory"), "");
    EXPECT_EQ(ReadAll(dir.File("program")), "not a folder");
    EXPECT_TRUE(settings.Snapshot() == SampleValues("old"));
}

// A launcher killed (SIGKILL) at a random moment while it saves, over and over: every time the
// file on disk is the whole old file or the whole new one, and it reads.
TEST(SettingsFaults, KillDuringSaveLeavesOldOrNewFileNeverAMix) {
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const SettingsFile file(SettingsFilePath(dir.Path().string()));

    // Large values make every save take a while, so the kills land inside saves.
    auto entries = [](char fill) {
        std::vector<std::pair<std::string, std::string>> list;
        for (int i = 0; i < 40; ++i) {
            list.emplace_back("Key" + std::to_string(i),
                              std::string(2000, fill) + std::to_string(i));
        }
        return list;
    };
    ASSERT_TRUE(file.WriteSettings(entries('b')).Ok());
    const std::string textB = ReadAll(file.Path());
    ASSERT_TRUE(file.WriteSettings(entries('a')).Ok());
    const std::string textA = ReadAll(file.Path());
    ASSERT_NE(textA, textB);

    // Kill at moments spread over a few saves, however long a save takes on this disk.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(file.WriteSettings(entries('b')).Ok());
    ASSERT_TRUE(file.WriteSettings(entries('a')).Ok());
    const auto pair = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - started);
    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delayMicros(0, 2 * pair.count() + 2000);
    int sawA = 0;
    int sawB = 0;
    for (int iteration = 0; iteration < 60; ++iteration) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;) {
                (void)file.WriteSettings(entries('b'));
                (void)file.WriteSettings(entries('a'));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        const std::string now = ReadAll(file.Path());
        ASSERT_TRUE(now == textA || now == textB) << "iteration " << iteration << ": a file of "
                                                  << now.size() << " bytes that is neither";
        const std::string key0 = file.ReadSetting("Key0");
        ASSERT_TRUE(key0 == std::string(2000, 'a') + "0" || key0 == std::string(2000, 'b') + "0");
        (now == textA ? sawA : sawB) += 1;
    }
    // Both outcomes must have happened, or the kills never fell between two saves.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

// Files the launcher never wrote: each reads without a crash, values the file holds come back,
// and a write either keeps the rest of the file or, for a file too big to rewrite, is refused
// and changes nothing.
struct ForeignFileRow {
    const char* name;
    std::string (*make)();
    const char* memory;  // what Memory reads as
    bool writable;       // a write of Memory succeeds
};

std::string NotIni() {
    std::string bytes;
    std::mt19937 random(7);
    for (int i = 0; i < 65536; ++i) {
        bytes.push_back(static_cast<char>(random()));
    }
    // Keep the random bytes from forming a [Memory] section by chance.
    for (char& c : bytes) {
        if (c == '[') {
            c = '{';
        }
    }
    return bytes;
}

std::string InvalidUtf8() {
    return "[Jvm]\r\nJvm=\xff\xfe\xc0\x80\xe4\xb8\r\n[Memory]\r\nMemory=\xed\xa0\x80 "
           "1024\r\n[GameTitle]\r\nGameTitle=\xe6\xb8";
}

std::string HundredMegabytes() {
    std::string bytes = "[Memory]\r\nMemory=3072\r\n";
    const std::string line = "[Noise]\r\nNoise=" + std::string(4000, 'n') + "\r\n";
    while (bytes.size() < 100u * 1024u * 1024u) {
        bytes += line;
    }
    return bytes;
}

std::string NoLineEnds() {
    return "[Memory]Memory=1[Jvm]Jvm=2" + std::string(1 << 20, '=');
}

class ForeignFile : public ::testing::TestWithParam<ForeignFileRow> {};

TEST_P(ForeignFile, ReadsWithoutCrashAndKeepsWhatItHeld) {
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    const ForeignFileRow& row = GetParam();
    const SettingsFile file(SettingsFilePath(dir.Path().string()));
    const std::string original = row.make();
    WriteAll(file.Path(), original);

    EXPECT_EQ(file.ReadSetting("Memory"), row.memory);
    LauncherSettings settings;
    LoadSettings(file, settings);
    EXPECT_EQ(settings.Memory(), row.memory);
    EXPECT_LT(settings.Jvm().size(), kSettingValueLimit);
    EXPECT_LT(settings.GameTitle().size(), kSettingValueLimit);

    const Result<void> written = file.WriteSetting("JavaPath", "/usr/bin/java");
    const std::string after = ReadAll(file.Path());
    if (row.writable) {
        ASSERT_TRUE(written.Ok()) << written.GetError().message;
        EXPECT_EQ(file.ReadSetting("JavaPath"), "/usr/bin/java");
        EXPECT_EQ(file.ReadSetting("Memory"), row.memory);
        // Line ends become CR LF on a rewrite; every other byte stays, in order.
        const std::string kept = WithoutCarriageReturns(original);
        EXPECT_EQ(WithoutCarriageReturns(after).compare(0, kept.size(), kept), 0)
            << "the old bytes were not kept";
    } else {
        EXPECT_FALSE(written.Ok());
        EXPECT_TRUE(after == original) << "a file too big to rewrite was changed";
    }
    EXPECT_TRUE(StrayFiles(dir.Path().string()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ForeignFile,
    ::testing::Values(ForeignFileRow{"NotIniAtAll", &NotIni, "", true},
                      ForeignFileRow{"InvalidUtf8", &InvalidUtf8, "\xed\xa0\x80 1024", true},
                      ForeignFileRow{"NoLineEnds", &NoLineEnds, "", true},
                      ForeignFileRow{"HundredMegabytes", &HundredMegabytes, "3072", false}),
    [](const auto& info) { return std::string(info.param.name); });

// One thread replaces the whole record again and again while another reads it: every copy a
// reader takes is one of the two records, never fields of both.
TEST(SettingsFaults, RecordReplacedWhileReadIsNeverMixed) {
    const SettingsValues first = SampleValues("first");
    const SettingsValues second = SampleValues("second");
    LauncherSettings settings(first);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        bool flip = false;
        while (!stop.load()) {
            settings.Replace(flip ? first : second);
            settings.SetJvm(flip ? first.jvm : second.jvm);
            flip = !flip;
        }
    });
    int mixed = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < end) {
        const SettingsValues seen = settings.Snapshot();
        if (!(seen == first) && !(seen == second)) {
            ++mixed;
        }
        const std::string jvm = settings.Jvm();
        if (jvm != first.jvm && jvm != second.jvm) {
            ++mixed;
        }
    }
    stop = true;
    writer.join();
    EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace tavrin
