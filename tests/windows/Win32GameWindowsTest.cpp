// The Win32 main window's launch of a game, under Wine and Xvfb, through its real controls and
// tavrin-login.dll, against the Python account services (with-account-services.sh), into a
// fake javaw.exe: the title strip's steps in their order, the character question of an account
// with two characters, the crash dialog after a game that fails at once, and the output window
// following the game's lines.

#include <windows.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FakeGameRecord.h"
#include "Win32WindowTestSupport.h"
#include "WindowDriving.h"
#include "common/JsonDocument.h"
#include "frontend/CrashReport.h"
#include "frontend/GameOutputFeed.h"
#include "winshell/ControlLayout.h"
#include "winshell/Dialogs.h"
#include "winshell/LauncherWindows.h"
#include "winshell/WindowsServices.h"

namespace tavrin::test {
namespace {

using namespace tavrin::winshell;

// The top-level window of this thread titled `title` and owned by `owner`, or none.
HWND OwnedWindowTitled(HWND owner, const std::string& title) {
    struct Search {
        HWND owner;
        std::string title;
        HWND found = nullptr;
    } search{owner, title};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == search->owner &&
                WindowText(window) == search->title) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A jar with one stored entry, the manifest of the agent a launch with a third-party account
// service hands to the game (the fake game ignores it).
void WriteAgentJar(const std::filesystem::path& path) {
    const std::string name = "META-INF/MANIFEST.MF";
    const std::string body =
        "Manifest-Version: 1.0\r\nImplementation-Title: authlib-injector\r\n\r\n";
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    std::string out;
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    const auto size = static_cast<std::uint32_t>(body.size());
    const auto nameSize = static_cast<std::uint32_t>(name.size());
    put(0x04034b50, 4), put(20, 2), put(0, 2), put(0, 2), put(0, 2), put(0, 2);
    put(crc, 4), put(size, 4), put(size, 4), put(nameSize, 2), put(0, 2);
    out += name + body;
    const auto central = static_cast<std::uint32_t>(out.size());
    put(0x02014b50, 4), put(20, 2), put(20, 2), put(0, 2), put(0, 2), put(0, 2), put(0, 2);
    put(crc, 4), put(size, 4), put(size, 4), put(nameSize, 2), put(0, 2), put(0, 2), put(0, 2);
    put(0, 2), put(0, 4), put(0, 4);
    out += name;
    const auto centralSize = static_cast<std::uint32_t>(out.size()) - central;
    put(0x06054b50, 4), put(0, 2), put(0, 2), put(1, 2), put(1, 2), put(centralSize, 4);
    put(central, 4), put(0, 2);
    std::ofstream(path, std::ios::binary)
        .write(out.data(), static_cast<std::streamsize>(out.size()));
}

// A program folder of its own with the fake game as its Java and a version that hands the
// player's name to the game; `jvm` is the Jvm setting (the fake game's own options).
class Win32GameWindows : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(Environment("TAVRIN_TEST_ACCOUNT_PORT").empty())
            << "run through with-account-services.sh";
        const std::filesystem::path version = m_folder.Path() / ".minecraft" / "versions" / "fake";
        std::filesystem::create_directories(version);
        std::filesystem::create_directories(m_folder.Path() / "jre" / "bin");
        std::filesystem::copy_file(std::filesystem::u8path(TAVRIN_FAKE_GAME),
                                   m_folder.Path() / "jre" / "bin" / "javaw.exe");
        std::ofstream(m_folder.Path() / "jre" / "release") << "JAVA_VERSION=\"21.0.2\"\n";
        std::ofstream(version / "fake.json") << R"({"id":"fake","type":"release",
 "mainClass":"net.minecraft.client.main.Main",
 "arguments":{"game":["--username","${auth_player_name}","--version","${version_name}"],
              "jvm":["-cp","${classpath}"]},
 "libraries":[]})";
        std::ofstream(version / "fake.jar");
        SetEnvironmentVariableW(L"TAVRIN_FAKE_GAME_ARGV", ArgvFile().wstring().c_str());
    }
    void TearDown() override {
        if (m_notices) {
            EXPECT_EQ(m_notices->Seen(), "") << "notices during the test";
        }
        m_notices.reset();
        m_windows.reset();
        m_services.reset();
    }

    // The settings file, then the windows over the folder with their start-up work done.
    // The password login goes to the account service, or to the third-party service at
    // `accountService` when one is given.
    void Open(const std::string& jvm, const std::string& accountService = "") {
        const std::string authServer =
            "http://127.0.0.1:" + Environment("TAVRIN_TEST_ACCOUNT_PORT") + "/";
        std::ofstream(m_folder.Path() / "TavrinLauncherConfig.log", std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << m_folder.Utf8() << "\\jre\\bin\\javaw.exe"
            << "\r\n[Jvm]\r\nJvm=" << jvm << "\r\n"
            << (accountService.empty() ? "[AuthServer]\r\nAuthServer=" + authServer
                                       : "[AccountService]\r\nAccountService=" + accountService)
            << "\r\n";
        m_services = std::make_unique<WindowsServices>(m_folder.Utf8(), TAVRIN_LOGIN_MODULE_DIR);
        m_windows = std::make_unique<LauncherWindows>(
            m_services->Services(), m_folder.Utf8(),
            [](const std::string&) -> Result<void> { return {}; });
        m_windows->Show();
        ASSERT_TRUE(PumpUntil(
            [&] { return SendDlgItemMessageW(Main(), kVersionsId, CB_GETCOUNT, 0, 0) > 0; }));
        m_notices = std::make_unique<NoticeWatcher>(Main());
    }
    HWND Main() { return m_windows->Main().Handle(); }
    void Type(int id, const std::wstring& text) {
        SetWindowTextW(GetDlgItem(Main(), id), text.c_str());
    }
    std::filesystem::path ArgvFile() const { return m_folder.Path() / "argv.json"; }

    TempFolder m_folder;
    std::unique_ptr<WindowsServices> m_services;
    std::unique_ptr<LauncherWindows> m_windows;
    std::unique_ptr<NoticeWatcher> m_notices;
};

TEST_F(Win32GameWindows, ALaunchShowsEachStepInTheTitleStripInOrderAndStartsTheGame) {
    Open("");
    Type(kEMailId, L"profile@example.com");
    Type(kPasswordId, L"secret");
    ClickControl(Main(), kLaunchButtonId);
    // Every title the strip shows, as it changes.
    std::vector<std::string> titles;
    const auto note = [&] {
        const std::string title = windows::WideToUtf8(m_windows->Main().Title());
        if (titles.empty() || titles.back() != title) {
            titles.push_back(title);
        }
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            note();
            return std::filesystem::exists(ArgvFile()) && !m_windows->Logic().LaunchRunning();
        },
        90));
    PumpUntil(
        [&] {
            note();
            return false;
        },
        1);
    const std::string caption = kMainCaption;
    const std::vector<std::string> expected = {caption + " - Steve已登录",
                                               caption + " - 正在启动游戏", caption};
    // The steps in this order, each shown (other titles, such as a Java note, may come between).
    std::size_t at = 0;
    for (const std::string& title : titles) {
        if (at < expected.size() && title == expected[at]) {
            ++at;
        }
    }
    EXPECT_EQ(at, expected.size()) << "titles seen: " << ::testing::PrintToString(titles);
    EXPECT_EQ(Received(ArgvFile(), "--username"), "Steve");
    EXPECT_EQ(WindowText(Main()), caption);
}

TEST_F(Win32GameWindows, AnAccountWithTwoCharactersAsksWhichAndPlaysTheChosenOne) {
    ASSERT_FALSE(Environment("TAVRIN_TEST_YGGDRASIL_PORT").empty());
    // A third-party service whose account has two characters and none chosen.
    WriteAgentJar(m_folder.Path() / "authlib-injector-1.2.5.jar");
    Open("", "http://127.0.0.1:" + Environment("TAVRIN_TEST_YGGDRASIL_PORT") + "/api/yggdrasil");
    ASSERT_TRUE(PumpUntil(
        [&] { return WindowText(GetDlgItem(Main(), kServiceNameId)) == "测试皮肤站"; }, 30))
        << WindowText(GetDlgItem(Main(), kServiceNameId));
    Type(kEMailId, L"several@example.com");
    Type(kPasswordId, L"secret pw");
    ClickControl(Main(), kLaunchButtonId);
    HWND question = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (question = OwnedWindowTitled(Main(), "选择角色")); }, 60));
    EXPECT_FALSE(IsWindowEnabled(Main()));  // the question is modal
    HWND list = nullptr;
    for (HWND child = GetWindow(question, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (WindowClass(child) == "ListBox") {
            list = child;
        }
    }
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    wchar_t second[64] = {};
    SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(windows::WideToUtf8(second), "Bob");
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    ClickControl(question, IDOK);
    ASSERT_TRUE(PumpUntil(
        [&] { return std::filesystem::exists(ArgvFile()) && !m_windows->Logic().LaunchRunning(); },
        90));
    EXPECT_EQ(Received(ArgvFile(), "--username"), "Bob");
    EXPECT_TRUE(IsWindowEnabled(Main()));
}

TEST_F(Win32GameWindows, AGameThatFailsAtOnceOpensTheCrashDialogWithItsOutput) {
    Open("--exit=3");
    Type(kEMailId, L"profile@example.com");
    Type(kPasswordId, L"secret");
    ClickControl(Main(), kLaunchButtonId);
    ASSERT_TRUE(PumpUntil([&] { return m_windows->CrashDialog() != nullptr; }, 90));
    HWND crash = m_windows->CrashDialog();
    EXPECT_EQ(WindowText(crash), kCrashTitle);
    EXPECT_TRUE(IsWindowVisible(crash));
    // The game's own lines are in it.
    EXPECT_TRUE(PumpUntil(
        [&] {
            return WindowText(GetDlgItem(crash, kTextWindowLinesId)).find("游戏开始") !=
                   std::string::npos;
        },
        10))
        << WindowText(GetDlgItem(crash, kTextWindowLinesId));
}

TEST_F(Win32GameWindows, TheOutputWindowFollowsTheGamesLines) {
    // Opened before the game starts: the game's lines appear in it as they come.
    Open("");
    ClickControl(Main(), kLogButtonId);
    ASSERT_TRUE(PumpUntil([&] { return m_windows->OutputWindow() != nullptr; }));
    HWND output = m_windows->OutputWindow();
    EXPECT_EQ(WindowText(output), kGameOutputTitle);
    const auto shows = [&](const std::string& text) {
        return WindowText(GetDlgItem(output, kTextWindowLinesId)).find(text) != std::string::npos;
    };
    EXPECT_FALSE(shows("--username"));
    Type(kEMailId, L"profile@example.com");
    Type(kPasswordId, L"secret");
    ClickControl(Main(), kLaunchButtonId);
    // The game's arguments (its first line) and its Chinese line (code page 936, its last).
    EXPECT_TRUE(
        PumpUntil([&] { return shows("\"--username\",\"Steve\"") && shows("游戏开始"); }, 90))
        << WindowText(GetDlgItem(output, kTextWindowLinesId));
    EXPECT_TRUE(PumpUntil([&] { return !m_windows->Logic().LaunchRunning(); }, 30));
    EXPECT_TRUE(IsWindowVisible(output));
}

// The lines of an edit box (split at its CR LF).
std::vector<std::string> BoxLines(HWND box) {
    const std::string text = WindowText(box);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Where `line` is among `lines`, or -1.
int LineIndex(const std::vector<std::string>& lines, const std::string& line) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(Win32GameWindows, TheOutputWindowFollowsAGameThatKeepsRunningLineByLine) {
    // The game prints a piece at a time and keeps running until this file exists.
    const std::filesystem::path until = m_folder.Path() / "until";
    struct EndGame {
        std::filesystem::path file;
        ~EndGame() { std::ofstream(file).put('\n'); }  // whatever happens, the game ends
    } endGame{until};
    Open("--chatter --until=" + windows::WideToUtf8(until.wstring()));
    ClickControl(Main(), kLogButtonId);
    ASSERT_TRUE(PumpUntil([&] { return m_windows->OutputWindow() != nullptr; }));
    HWND box = GetDlgItem(m_windows->OutputWindow(), kTextWindowLinesId);
    Type(kEMailId, L"profile@example.com");
    Type(kPasswordId, L"secret");
    ClickControl(Main(), kLaunchButtonId);

    std::string longLine = "long:";
    for (int i = 0; longLine.size() < 6000; ++i) {
        longLine += std::to_string(i % 10);
    }
    // Oldest first, as the game printed them: Chinese from the code page and from UTF-8, no
    // CR left of a CR LF, the long line whole, a line written in two pieces as one line.
    const std::vector<std::string> printed = {"chatter: ascii",
                                              "chatter: 正在运行",
                                              "chatter: 日志 utf-8",
                                              "chatter: crlf",
                                              longLine,
                                              "chatter: in two pieces",
                                              "chatter 1"};
    ASSERT_TRUE(PumpUntil([&] { return LineIndex(BoxLines(box), "chatter 1") >= 0; }, 90))
        << ::testing::PrintToString(BoxLines(box));
    std::vector<std::string> lines = BoxLines(box);
    int previous = -1;
    for (const std::string& line : printed) {
        const int at = LineIndex(lines, line);
        EXPECT_GT(at, previous) << line.substr(0, 40) << " in " << ::testing::PrintToString(lines);
        previous = at;
    }
    // While the game runs, the window keeps following it.
    EXPECT_TRUE(PumpUntil([&] { return LineIndex(BoxLines(box), "chatter 3") >= 0; }, 30))
        << ::testing::PrintToString(BoxLines(box));
    EXPECT_EQ(LineIndex(BoxLines(box), "游戏开始"), -1);

    // The game ends: its last lines come, the one without a line end too.
    std::ofstream(until).put('\n');
    EXPECT_TRUE(PumpUntil([&] { return LineIndex(BoxLines(box), "(end of chatter)") >= 0; }, 30))
        << ::testing::PrintToString(BoxLines(box));
    lines = BoxLines(box);
    EXPECT_EQ(LineIndex(lines, "游戏开始") + 1, LineIndex(lines, "(end of chatter)"));
    EXPECT_EQ(lines.back(), "(end of chatter)");
}

TEST_F(Win32GameWindows, TheOutputWindowKeepsTheNewestLinesOfAGameThatPrintsMore) {
    const std::filesystem::path until = m_folder.Path() / "until";
    struct EndGame {
        std::filesystem::path file;
        ~EndGame() { std::ofstream(file).put('\n'); }  // whatever happens, the game ends
    } endGame{until};
    const int printed = static_cast<int>(kOutputWindowLines) + 1000;
    Open("--lines=" + std::to_string(printed) +
         " --chatter --until=" + windows::WideToUtf8(until.wstring()));
    ClickControl(Main(), kLogButtonId);
    ASSERT_TRUE(PumpUntil([&] { return m_windows->OutputWindow() != nullptr; }));
    HWND box = GetDlgItem(m_windows->OutputWindow(), kTextWindowLinesId);
    Type(kEMailId, L"profile@example.com");
    Type(kPasswordId, L"secret");
    ClickControl(Main(), kLaunchButtonId);
    ASSERT_TRUE(PumpUntil([&] { return LineIndex(BoxLines(box), "chatter 2") >= 0; }, 90));
    // The oldest lines went, as many as passed the bound; the newest are all there, in order.
    const std::vector<std::string> lines = BoxLines(box);
    EXPECT_EQ(lines.size(), kOutputWindowLines);
    EXPECT_EQ(LineIndex(lines, "line 1"), -1);
    const int last = LineIndex(lines, "line " + std::to_string(printed));
    EXPECT_GE(last, 0);
    EXPECT_EQ(LineIndex(lines, "line " + std::to_string(printed - 1)), last - 1);
    EXPECT_EQ(lines.back().rfind("chatter ", 0), 0u) << lines.back();
}

}  // namespace
}  // namespace tavrin::test
