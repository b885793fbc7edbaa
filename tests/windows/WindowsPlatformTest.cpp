// The Windows platform layer as a Windows program under Wine: processes with quoted command
// lines, files in Chinese folders, replacement that loses nothing, the system's facts.
#include "common/Encoding.h"
#include "common/JsonDocument.h"
#include "platform/FileCalls.h"
#include "platform/Process.h"
#include "platform/ProcessLookup.h"
#include "platform/ProgramDirectory.h"
#include "platform/ReplaceFileContents.h"
#include "platform/SystemInfo.h"
#include "platform/SystemText.h"
#include "platform/windows/CommandLineQuoting.h"
#include "platform/windows/WideText.h"
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

std::string ReadAll(Process& process) {
    std::string output;
    char buffer[4096];
    for (;;) {
        Result<std::size_t> got = process.ReadSome(buffer, sizeof buffer);
        if (!got || got.Value() == 0) {
            return output;
        }
        output.append(buffer, got.Value());
    }
}

std::string FakeGame() {
    return ProgramDirectory() + "\\tavrin-fake-game.exe";
}

// A fresh folder with Chinese characters and a space in its name, removed afterwards.
class ChineseFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = windows::WideToUtf8(temp) + "玩家 一-" + std::to_string(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(windows::Utf8ToWide(m_path).c_str(), nullptr));
    }
    void TearDown() override {
        for (const std::string& file : m_files) {
            std::wstring wide = windows::Utf8ToWide(file);
            SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(wide.c_str());
        }
        RemoveDirectoryW(windows::Utf8ToWide(m_path).c_str());
    }
    std::string File(const std::string& name) {
        m_files.push_back(m_path + "\\" + name);
        return m_files.back();
    }
    static std::string Contents(const std::string& path) {
        std::string text;
        int fd = OpenForReading(path);
        if (fd < 0) {
            return "<missing>";
        }
        char buffer[256];
        long long got;
        while ((got = ReadDescriptor(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        UniqueFd closer(fd);
        return text;
    }

    std::string m_path;
    std::vector<std::string> m_files;
};

TEST(WindowsProcess, ArgumentsArriveExactlyAndTheStatusPassesThrough) {
    const std::vector<std::string> argv = {
        FakeGame(), "--exit=7", "a b", "\"q\"",     "玩家 一",
        "x\\",      "x\\\\\"y", "",    "tab\there", "C:\\Users\\玩家 一\\游戏\\.minecraft",
        "-Dk=v w"};
    Result<Process> started = Process::Start(argv, {});
    ASSERT_TRUE(started.Ok()) << started.GetError().Describe();
    Process& process = started.Value();
    std::string output = ReadAll(process);  // ends: the child closed its end
    Result<int> status = process.WaitForExit();
    ASSERT_TRUE(status.Ok());
    EXPECT_EQ(status.Value(), 7);

    std::string firstLine = output.substr(0, output.find('\n'));
    JsonDocument json;
    ASSERT_TRUE(json.Parse("{\"argv\":" + firstLine + "}")) << firstLine;
    ASSERT_EQ(json.Count("argv"), static_cast<int>(argv.size())) << firstLine;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        EXPECT_EQ(json.GetText("argv[" + std::to_string(i) + "]"), argv[i]) << i;
    }
    // The game's code-page-936 line, decoded as the launcher decodes game output.
    std::string secondLine = output.substr(output.find('\n') + 1);
    Result<std::string> decoded = ConvertToNarrow(secondLine, "gbk");
    ASSERT_TRUE(decoded.Ok());
    EXPECT_EQ(decoded.Value(), "游戏开始\n");
}

TEST(WindowsProcess, WorkingDirectoryAndMissingProgram) {
    Result<Process> missing = Process::Start({ProgramDirectory() + "\\no-such-game.exe"}, {});
    EXPECT_FALSE(missing.Ok());

    Result<Process> started = Process::Start({FakeGame()}, "C:\\");
    ASSERT_TRUE(started.Ok());
    EXPECT_TRUE(ProcessTree(started.Value().Id()).size() >= 1 ||
                started.Value().TryExitStatus().has_value());
    ReadAll(started.Value());
    EXPECT_EQ(started.Value().WaitForExit().Value(), 0);
    EXPECT_FALSE(ProcessAlive(started.Value().Id()));
}

TEST(WindowsProcess, WakeupStopsAWaitForOutput) {
    // cmd.exe waiting for input prints nothing: the wait ends by the wakeup, then by a kill.
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    Result<Process> started =
        Process::Start({windows::WideToUtf8(system) + "\\cmd.exe", "/c", "pause"}, {});
    ASSERT_TRUE(started.Ok());
    Wakeup wakeup;
    wakeup.Signal();
    EXPECT_EQ(started.Value().WaitForOutput(wakeup, std::chrono::seconds(5)),
              Process::WaitOutcome::Woken);
    started.Value().Kill();
    EXPECT_TRUE(started.Value().WaitForExit().Ok());
}

TEST(WindowsQuoting, FollowsTheRuntimeRules) {
    EXPECT_EQ(windows::QuoteCommandLine({"a", "b c", ""}), "a \"b c\" \"\"");
    EXPECT_EQ(windows::QuoteCommandLine({"x\\", "x\\ y\\"}), "x\\ \"x\\ y\\\\\"");
    EXPECT_EQ(windows::QuoteCommandLine({"say \"hi\""}), "\"say \\\"hi\\\"\"");
}

// The files in `folder` (not the folders).
int FilesIn(const std::string& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(windows::Utf8ToWide(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return -1;
    }
    int files = 0;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ++files;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

TEST_F(ChineseFolder, ReplacementWritesThereAndLeavesNothingBehindWhenItFails) {
    const std::string settings = File("设置.ini");
    ASSERT_TRUE(ReplaceFileContents(settings, "first").Ok());
    ASSERT_TRUE(ReplaceFileContents(settings, "second").Ok());
    EXPECT_EQ(Contents(settings), "second");

    // A folder where the file should be: refused, and the folder beside stays as it was.
    const std::string folder = m_path + "\\存档";
    ASSERT_TRUE(CreateDirectoryW(windows::Utf8ToWide(folder).c_str(), nullptr));
    EXPECT_FALSE(ReplaceFileContents(folder, "third").Ok());
    RemoveDirectoryW(windows::Utf8ToWide(folder).c_str());
    EXPECT_EQ(Contents(settings), "second");

    // A read-only file, and a file another program holds open without sharing for longer than
    // a save waits: the save fails, the old contents stay whole.
    const std::wstring wide = windows::Utf8ToWide(settings);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(ReplaceFileContents(settings, "third").Ok());
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(Contents(settings), "second");
    HANDLE held = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReplaceFileContents(settings, "fourth").Ok());
    CloseHandle(held);
    EXPECT_EQ(Contents(settings), "second");
    // No temporary file is left beside it.
    EXPECT_EQ(FilesIn(m_path), 1);
}

// A reader of the launcher's own (the settings are read by the window and the command line
// alike) holds the file while a save replaces it: the save waits for the moment the reader
// needs, and the reader goes on with the old contents.
TEST_F(ChineseFolder, ASaveWaitsOutAReaderThatHoldsTheFile) {
    const std::string settings = File("设置.ini");
    ASSERT_TRUE(ReplaceFileContents(settings, "old").Ok());
    int reader = OpenForReading(settings);
    ASSERT_GE(reader, 0);
    UniqueFd readerCloser(reader);
    // The reader lets go a moment later, as a reader of a few hundred bytes does.
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        readerCloser.Reset();
    });
    EXPECT_TRUE(ReplaceFileContents(settings, "new").Ok());
    letGo.join();
    EXPECT_EQ(Contents(settings), "new");
    EXPECT_EQ(FilesIn(m_path), 1);
}

TEST_F(ChineseFolder, DescriptorCallsTakeUtf8Paths) {
    const std::string a = File("甲.txt");
    const std::string b = File("乙.txt");
    int fd = CreateNewFile(a, 0644);
    ASSERT_GE(fd, 0);
    UniqueFd out(fd);
    ASSERT_EQ(CreateNewFile(a, 0644), -1);  // must not exist yet
    out.Reset();
    FileStatus status;
    ASSERT_TRUE(StatPath(a, status));
    EXPECT_EQ(status.kind, FileKind::File);
    ASSERT_TRUE(ReplaceFileContents(b, "old").Ok());
    EXPECT_TRUE(RenameReplacing(a, b));
    EXPECT_EQ(Contents(b), "");
    EXPECT_FALSE(StatPath(a, status));
}

TEST_F(ChineseFolder, SettingsInCodePage936AreReadAndRewrittenInUtf8) {
    // The older Windows program's settings: "[PlayerName]" / "PlayerName=玩家" in code page 936.
    const std::string path = File("settings.ini");
    ASSERT_TRUE(ReplaceFileContents(path, "[PlayerName]\r\nPlayerName=\xcd\xe6\xbc\xd2\r\n").Ok());
    SettingsFile settings(path);
    EXPECT_EQ(settings.ReadSetting("PlayerName"), "玩家");
    ASSERT_TRUE(settings.WriteSetting("Memory", "2048").Ok());
    EXPECT_EQ(settings.ReadSetting("PlayerName"), "玩家");
    EXPECT_EQ(settings.ReadSetting("Memory"), "2048");
    std::string written = Contents(path);
    EXPECT_TRUE(IsValidUtf8(written)) << written;
    EXPECT_NE(written.find("PlayerName=玩家"), std::string::npos) << written;
}

TEST(WindowsText, GameOutputInTheAnsiCodePageBecomesUtf8) {
    std::string gbk = "\xd3\xce\xcf\xb7";  // "游戏" in code page 936, the prefix's code page
    GameOutputToUtf8(gbk);
    EXPECT_EQ(gbk, "游戏");
    std::string utf8 = "已是 UTF-8";
    GameOutputToUtf8(utf8);
    EXPECT_EQ(utf8, "已是 UTF-8");
}

TEST(WindowsSystem, VersionArchitectureAndProgramFolder) {
    EXPECT_EQ(OperatingSystemVersion(), "10.0");  // the test prefix is Windows 10
    EXPECT_TRUE(IsSystem64Bit());
    EXPECT_EQ(ArchitectureText(), "64");
    EXPECT_EQ(DefaultGameDirectory(), ProgramDirectory() + "\\.minecraft");
    EXPECT_NE(FindProcessId("tavrin-windows-platform-test.exe"), 0);
    EXPECT_TRUE(ProcessAlive(static_cast<int>(GetCurrentProcessId())));
}

}  // namespace
}  // namespace tavrin
