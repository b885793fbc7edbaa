// The program closed from its main window while work is under way, under Wine and Xvfb: the
// real tavrin-launcher.exe with its modules, copied into a folder of the test's own, started
// as a double-click starts it and driven from outside through its controls' messages, against
// the Python account services (with-account-services.sh). Whatever is under way, the program
// ends soon after its close button with exit status 0 (a crash would end it with another), and
// a game it started keeps running.

#include <windows.h>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FakeGameRecord.h"
#include "WindowDriving.h"
#include "account/MicrosoftAccount.h"
#include "frontend/AccountKind.h"
#include "platform/SecretStore.h"
#include "platform/windows/WideText.h"
#include "winshell/ControlLayout.h"

namespace tavrin::test {
namespace {

using namespace tavrin::winshell;

constexpr const wchar_t* kMainCaption = L"Tavrin Launcher 1.9.1";

// Waits (`seconds` at most) until `done` holds.
bool WaitFor(const std::function<bool()>& done, int seconds) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    while (!done()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        Sleep(50);
    }
    return true;
}

// The visible main window of process `pid`, or none.
HWND MainWindowOf(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found = nullptr;
    } search{pid};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t type[64] = {};
            wchar_t text[64] = {};
            GetClassNameW(window, type, 64);
            GetWindowTextW(window, text, 64);
            if (owner == search->pid && IsWindowVisible(window) &&
                lstrcmpW(type, L"TavrinLauncherFrame") == 0 && lstrcmpW(text, kMainCaption) == 0) {
                search->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What the windows of process `pid` show, for a failure's message.
std::string WindowsOf(DWORD pid) {
    struct Search {
        DWORD pid;
        std::string seen;
    } search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* search = reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == search->pid && IsWindowVisible(window)) {
                search->seen += "[" + WindowClass(window) + "] " + WindowText(window) +
                                (IsWindowEnabled(window) ? "" : " (disabled)") + "\n";
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.seen;
}

// The games (javaw.exe) that `parent` started, by process id.
std::vector<DWORD> GamesOf(DWORD parent) {
    std::vector<DWORD> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return children;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parent && lstrcmpiW(entry.szExeFile, L"javaw.exe") == 0) {
            children.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return children;
}

void Press(HWND window, int id) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

void Type(HWND window, int id, const wchar_t* text) {
    SendMessageW(GetDlgItem(window, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// The program and its modules in a folder of their own, beside the fake game as its Java and a
// version that starts it; the services at the Python fakes.
class Win32Close : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(Environment("TAVRIN_TEST_ACCOUNT_PORT").empty())
            << "run through with-account-services.sh";
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        m_folder = std::filesystem::path(base) /
                   (L"tavrin-close-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(s_next++));
        const std::filesystem::path program = std::filesystem::u8path(TAVRIN_PROGRAM_DIR);
        std::filesystem::create_directories(m_folder / "jre" / "bin");
        for (const char* name : {"tavrin-launcher.exe", "tavrin-window.dll", "tavrin-login.dll"}) {
            std::filesystem::copy_file(program / name, m_folder / name);
        }
        std::filesystem::copy_file(std::filesystem::u8path(TAVRIN_FAKE_GAME),
                                   m_folder / "jre" / "bin" / "javaw.exe");
        std::ofstream(m_folder / "jre" / "release") << "JAVA_VERSION=\"21.0.2\"\n";
        const std::filesystem::path version = m_folder / ".minecraft" / "versions" / "fake";
        std::filesystem::create_directories(version);
        std::ofstream(version / "fake.json") << R"({"id":"fake","type":"release",
 "mainClass":"net.minecraft.client.main.Main",
 "arguments":{"game":["--username","${auth_player_name}"],"jvm":["-cp","${classpath}"]},
 "libraries":[]})";
        std::ofstream(version / "fake.jar");
        SetEnvironmentVariableW(L"TAVRIN_FAKE_GAME_ARGV", (m_folder / "argv.json").c_str());
    }
    void TearDown() override {
        std::ofstream(Until()).put('\n');  // a game still running ends
        for (HANDLE game : m_games) {
            WaitForSingleObject(game, 30000);
            CloseHandle(game);
        }
        if (m_program.hProcess != nullptr) {
            if (WaitForSingleObject(m_program.hProcess, 0) != WAIT_OBJECT_0) {
                TerminateProcess(m_program.hProcess, 1);
            }
            CloseHandle(m_program.hProcess);
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The settings file: the fake game, `jvm` its options, the password login's service and
    // the Microsoft login's services with `clientId`, the fake's scenario.
    void WriteSettings(const std::string& jvm, const std::string& clientId) {
        const std::string account =
            "http://127.0.0.1:" + Environment("TAVRIN_TEST_ACCOUNT_PORT") + "/";
        const std::string microsoft =
            "http://127.0.0.1:" + Environment("TAVRIN_TEST_MICROSOFT_PORT") + "/";
        std::ofstream(m_folder / "TavrinLauncherConfig.log", std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << windows::WideToUtf8(m_folder.wstring())
            << "\\jre\\bin\\javaw.exe\r\n[Jvm]\r\nJvm=" << jvm
            << "\r\n[AuthServer]\r\nAuthServer=" << account
            << "\r\n[MicrosoftClientId]\r\nMicrosoftClientId=" << clientId
            << "\r\n[MicrosoftLoginServer]\r\nMicrosoftLoginServer=" << microsoft
            << "\r\n[XboxUserServer]\r\nXboxUserServer=" << microsoft
            << "\r\n[XboxXstsServer]\r\nXboxXstsServer=" << microsoft
            << "\r\n[MinecraftServicesServer]\r\nMinecraftServicesServer=" << microsoft << "\r\n";
    }

    // Starts the program as a double-click does; its main window once it is there.
    HWND Start() {
        std::wstring command = L"\"" + (m_folder / "tavrin-launcher.exe").wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            m_folder.c_str(), &startup, &m_program)) {
            return nullptr;
        }
        CloseHandle(m_program.hThread);
        HWND main = nullptr;
        WaitFor([&] { return (main = MainWindowOf(m_program.dwProcessId)) != nullptr; }, 60);
        return main;
    }

    // Presses the close button; the program's exit status once it has ended (60 seconds at
    // most: the end waits a few seconds for a worker stuck on the network), or -1.
    long CloseAndWait(HWND main) {
        Press(main, kMainCloseId);
        if (WaitForSingleObject(m_program.hProcess, 60000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "still open:\n" << WindowsOf(m_program.dwProcessId);
            return -1;
        }
        DWORD status = 0;
        GetExitCodeProcess(m_program.hProcess, &status);
        return static_cast<long>(status);
    }

    std::filesystem::path Until() const { return m_folder / "until"; }
    static std::filesystem::path Record(const char* service, const char* file) {
        return std::filesystem::u8path(Environment("TAVRIN_TEST_RECORD")) / service / file;
    }

    static inline int s_next = 0;
    std::filesystem::path m_folder;
    PROCESS_INFORMATION m_program{};
    std::vector<HANDLE> m_games;
};

TEST_F(Win32Close, WhileAMicrosoftLoginWaitsInsideARequestTheProgramEndsCleanly) {
    // Each poll of this login is held back by the service for a minute. The prefix's
    // Credential Manager may hold a Microsoft account of another test: it goes, so that the
    // button logs in.
    SecretStore store;
    ASSERT_TRUE(ForgetMicrosoftAccount(store).Ok());
    WriteSettings("", "stalling");
    HWND main = Start();
    ASSERT_NE(main, nullptr) << "no main window";
    const auto kind =
        std::find(std::begin(kAccountKinds), std::end(kAccountKinds), AccountKind::Microsoft) -
        std::begin(kAccountKinds);
    HWND choice = GetDlgItem(main, kAccountKindId);
    SendMessageW(choice, CB_SETCURSEL, static_cast<WPARAM>(kind), 0);
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(kAccountKindId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(choice));
    Press(main, kMicrosoftButtonId);
    // The login is inside its first poll.
    ASSERT_TRUE(WaitFor(
        [&] {
            return WholeFile(Record("microsoft", "requests.log"))
                       .find("POST /consumers/oauth2/v2.0/token") != std::string::npos;
        },
        60))
        << WholeFile(Record("microsoft", "requests.log"));
    EXPECT_EQ(CloseAndWait(main), 0);
}

TEST_F(Win32Close, WhileTheBackgroundIsStillMadeTheProgramEndsAndLeavesNoHalfFile) {
    // No cache yet: the first start decodes and blurs the built-in picture and writes the cache.
    WriteSettings("", "");
    HWND main = Start();
    ASSERT_NE(main, nullptr) << "no main window";
    EXPECT_EQ(CloseAndWait(main), 0);
    // The cache is there whole or not at all, and no temporary file of it is left.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
        const std::string name = windows::WideToUtf8(entry.path().filename().wstring());
        if (name.find("Background") != std::string::npos) {
            EXPECT_EQ(name, "TavrinLauncherBackground.cache");
            const std::string cache = WholeFile(entry.path());
            EXPECT_NE(cache.find("IEND"), std::string::npos) << "a cache of " << cache.size();
        }
    }
}

TEST_F(Win32Close, WhileAGameItStartedRunsTheProgramEndsAndTheGameGoesOn) {
    WriteSettings("--chatter --until=" + windows::WideToUtf8(Until().wstring()), "");
    HWND main = Start();
    ASSERT_NE(main, nullptr) << "no main window";
    ASSERT_TRUE(
        WaitFor([&] { return SendDlgItemMessageW(main, kVersionsId, CB_GETCOUNT, 0, 0) > 0; }, 30));
    Type(main, kEMailId, L"profile@example.com");
    Type(main, kPasswordId, L"secret");
    Press(main, kLaunchButtonId);
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(m_folder / "argv.json"); }, 90));
    ASSERT_TRUE(WaitFor([&] { return !GamesOf(m_program.dwProcessId).empty(); }, 30));
    for (DWORD pid : GamesOf(m_program.dwProcessId)) {
        if (HANDLE game =
                OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
            m_games.push_back(game);
        }
    }
    ASSERT_FALSE(m_games.empty()) << "no game process";
    EXPECT_EQ(CloseAndWait(main), 0);
    // The game was not ended with the launcher: it ends when it is told to.
    for (HANDLE game : m_games) {
        EXPECT_EQ(WaitForSingleObject(game, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    std::ofstream(Until()).put('\n');
    for (HANDLE game : m_games) {
        EXPECT_EQ(WaitForSingleObject(game, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    }
}

}  // namespace
}  // namespace tavrin::test
