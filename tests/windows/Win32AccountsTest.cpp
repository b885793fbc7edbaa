// The Win32 main window's logins under Wine and Xvfb, through its real controls and
// tavrin-login.dll, against the Python account services on the Linux side
// (with-account-services.sh), into a fake javaw.exe that records what it received.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FakeGameRecord.h"
#include "WindowDriving.h"
#include "account/MicrosoftAccount.h"
#include "common/JsonDocument.h"
#include "platform/SecretStore.h"
#include "platform/windows/WideText.h"
#include "settings/SettingsFile.h"
#include "winshell/ControlLayout.h"
#include "winshell/Dialogs.h"
#include "winshell/LauncherWindows.h"
#include "winshell/WindowsServices.h"

namespace tavrin::test {
namespace {

using namespace tavrin::winshell;

// A program folder of its own: the fake game as its Java, a version that hands every account
// value to the game, and the services at the Python fakes.
class Win32Accounts : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(Environment("TAVRIN_TEST_ACCOUNT_PORT").empty())
            << "run through with-account-services.sh";
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        m_folder = std::filesystem::path(base) /
                   (L"tavrin 账号 " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(s_next++));
        const std::filesystem::path version = m_folder / ".minecraft" / "versions" / "fake";
        std::filesystem::create_directories(version);
        std::filesystem::create_directories(m_folder / "jre" / "bin");
        std::filesystem::copy_file(std::filesystem::u8path(TAVRIN_FAKE_GAME),
                                   m_folder / "jre" / "bin" / "javaw.exe");
        std::ofstream(m_folder / "jre" / "release") << "JAVA_VERSION=\"21.0.2\"\n";
        std::ofstream(version / "fake.json") << R"({"id":"fake","type":"release",
 "mainClass":"net.minecraft.client.main.Main",
 "arguments":{"game":["--username","${auth_player_name}","--uuid","${auth_uuid}",
                      "--accessToken","${auth_access_token}","--userType","${user_type}",
                      "--xuid","${auth_xuid}","--version","${version_name}"],
              "jvm":["-cp","${classpath}"]},
 "libraries":[]})";
        std::ofstream(version / "fake.jar");
        const std::string account =
            "http://127.0.0.1:" + Environment("TAVRIN_TEST_ACCOUNT_PORT") + "/";
        const std::string microsoft =
            "http://127.0.0.1:" + Environment("TAVRIN_TEST_MICROSOFT_PORT") + "/";
        std::ofstream(SettingsPath(), std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << Utf8(m_folder / "jre" / "bin" / "javaw.exe")
            << "\r\n[AuthServer]\r\nAuthServer=" << account
            << "\r\n[MicrosoftClientId]\r\nMicrosoftClientId=" << ClientId()
            << "\r\n[MicrosoftLoginServer]\r\nMicrosoftLoginServer=" << microsoft
            << "\r\n[XboxUserServer]\r\nXboxUserServer=" << microsoft
            << "\r\n[XboxXstsServer]\r\nXboxXstsServer=" << microsoft
            << "\r\n[MinecraftServicesServer]\r\nMinecraftServicesServer=" << microsoft << "\r\n";
        // What the game received, before the launcher masks its output.
        SetEnvironmentVariableW(L"TAVRIN_FAKE_GAME_ARGV", ArgvFile().wstring().c_str());
        Open();
    }
    void TearDown() override {
        m_windows.reset();
        m_services.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // The Microsoft application id of the settings, which the fake reads as its scenario.
    virtual std::string ClientId() const { return "ok"; }

    static std::string Utf8(const std::filesystem::path& path) {
        return windows::WideToUtf8(path.wstring());
    }
    std::filesystem::path SettingsPath() const { return m_folder / "TavrinLauncherConfig.log"; }
    std::filesystem::path ArgvFile() const { return m_folder / "argv.json"; }
    std::filesystem::path LaunchLog() const { return m_folder / ".minecraft" / "Mireltlog.log"; }

    // The windows over the folder, with their start-up work done.
    void Open() {
        m_services = std::make_unique<WindowsServices>(Utf8(m_folder), TAVRIN_LOGIN_MODULE_DIR);
        m_windows = std::make_unique<LauncherWindows>(
            m_services->Services(), Utf8(m_folder),
            [this](const std::string& path) -> Result<void> {
                m_opened.push_back(path);
                return {};
            },
            m_services->AccountArea());
        m_windows->Show();
        ASSERT_TRUE(PumpUntil(
            [&] { return SendDlgItemMessageW(Main(), kVersionsId, CB_GETCOUNT, 0, 0) > 0; }));
    }
    // The window's close button: the settings and the password are saved, the window goes.
    void Close() {
        HWND main = Main();
        ClickControl(main, kMainCloseId);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main); }));
        m_windows.reset();
        m_services.reset();
    }
    HWND Main() { return m_windows->Main().Handle(); }
    void Type(int id, const std::wstring& text) {
        SetWindowTextW(GetDlgItem(Main(), id), text.c_str());
    }
    bool LaunchDone(int seconds = 60) {
        return PumpUntil([&] { return !m_windows->Logic().LaunchRunning(); }, seconds);
    }

    // Chooses the account kind at `index` of the choice, as the player does.
    void ChooseKind(int index) {
        HWND choice = GetDlgItem(Main(), kAccountKindId);
        SendMessageW(choice, CB_SETCURSEL, index, 0);
        SendMessageW(Main(), WM_COMMAND, MAKEWPARAM(kAccountKindId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(choice));
    }
    std::filesystem::path Record(const char* service, const char* file) const {
        return std::filesystem::u8path(Environment("TAVRIN_TEST_RECORD")) / service / file;
    }
    // The "微软账号登录" window once it is open (30 seconds at most), or none.
    HWND DeviceCodeWindow() {
        PumpUntil([&] { return m_windows->Accounts().DeviceCodeWindow() != nullptr; }, 30);
        return m_windows->Accounts().DeviceCodeWindow();
    }
    std::string MicrosoftLine() { return WindowText(GetDlgItem(Main(), kMicrosoftPlayerId)); }
    // The prefix's Credential Manager is shared with the command line's tests, which may have
    // left a Microsoft account there: it goes, and the windows start again without it.
    void StartWithoutStoredMicrosoftAccount() {
        Close();
        SecretStore store;
        ASSERT_TRUE(ForgetMicrosoftAccount(store).Ok());
        Open();
    }

    static inline int s_next = 0;
    std::vector<std::string> m_opened;
    std::filesystem::path m_folder;
    std::unique_ptr<WindowsServices> m_services;
    std::unique_ptr<LauncherWindows> m_windows;
};

// Settings without a Microsoft application id: nothing at start asks the secret store.
class Win32AccountsWithoutMicrosoft : public Win32Accounts {
  protected:
    std::string ClientId() const override { return ""; }
};

// A refused password: the service's reason in "提示", and nothing started. The window started
// without the login module, which the login loads. (First in this program: once loaded, the
// module stays.)
TEST_F(Win32AccountsWithoutMicrosoft, ARefusedPasswordShowsWhyAndStartsNothing) {
    EXPECT_EQ(GetModuleHandleW(L"tavrin-login.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"winhttp.dll"), nullptr);
    Type(kEMailId, L"forbidden@example.com");
    Type(kPasswordId, L"wrong");
    const MessageBoxSeen notice =
        AnswerMessageBox(Main(), [&] { ClickControl(Main(), kLaunchButtonId); });
    ASSERT_TRUE(notice.seen);
    EXPECT_EQ(notice.title, "提示");
    EXPECT_NE(notice.text.find("Invalid credentials"), std::string::npos) << notice.text;
    EXPECT_TRUE(LaunchDone());
    EXPECT_FALSE(std::filesystem::exists(ArgvFile()));
    EXPECT_FALSE(std::filesystem::exists(LaunchLog()));
    EXPECT_NE(GetModuleHandleW(L"tavrin-login.dll"), nullptr);
}

// The password login into the game, and the password back from the Credential Manager at the
// next start; neither the password nor the token is in the settings or the launch log.
TEST_F(Win32Accounts, APasswordLaunchStartsTheGameAsTheServicesPlayer) {
    Type(kEMailId, L"profile@example.com");
    Type(kPasswordId, L"pass word\"1");
    ClickControl(Main(), kLaunchButtonId);
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(ArgvFile()); }, 90));
    EXPECT_TRUE(LaunchDone());
    EXPECT_EQ(WholeFile(std::filesystem::u8path(Environment("TAVRIN_TEST_RECORD")) / "account" /
                        "last-password"),
              "pass word\"1");
    EXPECT_EQ(Received(ArgvFile(), "--username"), "Steve");
    EXPECT_EQ(Received(ArgvFile(), "--uuid"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Received(ArgvFile(), "--accessToken"), "token-1");

    Close();
    for (const std::filesystem::path& file : {SettingsPath(), LaunchLog()}) {
        const std::string text = WholeFile(file);
        EXPECT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.find("token-1"), std::string::npos) << file;
        EXPECT_EQ(text.find("pass word"), std::string::npos) << file;
    }

    Open();
    EXPECT_TRUE(
        PumpUntil([&] { return WindowText(GetDlgItem(Main(), kPasswordId)) == "pass word\"1"; }));
    // Forgotten again as the window closes with an empty box: the prefix keeps no entry.
    Type(kPasswordId, L"");
    Close();
}

// Offline play: the game gets the name and its offline UUID, and no service hears of it.
TEST_F(Win32Accounts, AnOfflineLaunchSendsNoRequestAndGivesTheOfflineUuid) {
    ChooseKind(2);
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(Main(), kOfflineNameId)));
    SetWindowTextW(GetDlgItem(Main(), kOfflineNameId), L"");
    // An empty name is refused before anything starts.
    const MessageBoxSeen empty =
        AnswerMessageBox(Main(), [&] { ClickControl(Main(), kLaunchButtonId); });
    EXPECT_NE(empty.text.find("请输入玩家名"), std::string::npos) << empty.text;
    EXPECT_TRUE(LaunchDone());
    EXPECT_FALSE(std::filesystem::exists(ArgvFile()));

    std::filesystem::remove(Record("account", "last-body"));
    const std::string microsoftRequests = WholeFile(Record("microsoft", "requests.log"));
    SetWindowTextW(GetDlgItem(Main(), kOfflineNameId), L"Steve_01");
    ClickControl(Main(), kLaunchButtonId);
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(ArgvFile()); }, 90));
    EXPECT_TRUE(LaunchDone());
    EXPECT_EQ(Received(ArgvFile(), "--username"), "Steve_01");
    EXPECT_EQ(Received(ArgvFile(), "--uuid"), "e4270dab5764390b8cc60cf94d9aeee9");
    EXPECT_FALSE(std::filesystem::exists(Record("account", "last-body")));
    EXPECT_EQ(WholeFile(Record("microsoft", "requests.log")), microsoftRequests);
    // The kind and the name are remembered.
    const SettingsFile settings(Utf8(SettingsPath()));
    EXPECT_EQ(settings.ReadSetting("AccountKind"), "offline");
    EXPECT_EQ(settings.ReadSetting("OfflinePlayerName"), "Steve_01");
}

// The Microsoft kind through the "微软账号登录" window: the code copied and the link opened
// with one click each, then the player's name; a launch with it sends no request; "退出"
// empties the store, which the next start shows.
TEST_F(Win32Accounts, AMicrosoftLoginThroughTheDeviceCodeWindowThenALaunchThenSignOut) {
    StartWithoutStoredMicrosoftAccount();
    ChooseKind(0);
    EXPECT_EQ(MicrosoftLine(), "尚未登录");
    ClickControl(Main(), kMicrosoftButtonId);
    HWND window = DeviceCodeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), "微软账号登录");
    const std::string code = WindowText(GetDlgItem(window, kDeviceCodeTextId));
    EXPECT_EQ(code.rfind("ABCD-", 0), 0u) << code;
    EXPECT_NE(WindowText(GetDlgItem(window, kDeviceCodeCountdownId)).find("后失效"),
              std::string::npos);
    ClickControl(window, kDeviceCodeCopyId);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const std::string copied =
        data != nullptr ? windows::WideToUtf8(static_cast<const wchar_t*>(GlobalLock(data))) : "";
    if (data != nullptr) {
        GlobalUnlock(data);
    }
    CloseClipboard();
    EXPECT_EQ(copied, code);
    ClickControl(window, kDeviceCodeLinkId);
    ASSERT_FALSE(m_opened.empty());
    EXPECT_EQ(m_opened.back(), "https://www.microsoft.com/link");
    // One pending answer, then the tokens: the window goes, the player is named, and a notice
    // warns of the services set by hand at plain http addresses.
    const MessageBoxSeen signedIn = AnswerMessageBox(
        Main(), [&] { PumpUntil([&] { return MicrosoftLine() == "MsPlayer"; }, 60); }, IDOK, 60);
    EXPECT_NE(signedIn.text.find("http://127.0.0.1"), std::string::npos) << signedIn.text;
    ASSERT_EQ(MicrosoftLine(), "MsPlayer");
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(WindowText(GetDlgItem(Main(), kMicrosoftButtonId)), "退出");

    const std::string requests = WholeFile(Record("microsoft", "requests.log"));
    AnswerMessageBox(
        Main(),
        [&] {
            ClickControl(Main(), kLaunchButtonId);
            PumpUntil([&] { return std::filesystem::exists(ArgvFile()); }, 90);
        },
        IDOK, 90);
    ASSERT_TRUE(std::filesystem::exists(ArgvFile()));
    EXPECT_TRUE(LaunchDone());
    EXPECT_EQ(WholeFile(Record("microsoft", "requests.log")), requests);
    EXPECT_EQ(Received(ArgvFile(), "--username"), "MsPlayer");
    EXPECT_EQ(Received(ArgvFile(), "--userType"), "msa");
    EXPECT_EQ(Received(ArgvFile(), "--xuid"), "2535400000000042");
    const std::string token = Received(ArgvFile(), "--accessToken");
    EXPECT_EQ(token.rfind("eyJ", 0), 0u) << token;

    ClickControl(Main(), kMicrosoftButtonId);  // "退出"
    ASSERT_TRUE(PumpUntil([&] { return MicrosoftLine() == "尚未登录"; }, 30));
    Close();
    for (const std::filesystem::path& file : {SettingsPath(), LaunchLog()}) {
        const std::string text = WholeFile(file);
        EXPECT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.find(token), std::string::npos) << file;
        EXPECT_EQ(text.find("refresh~"), std::string::npos) << file;
    }
    // The next start finds no account in the store.
    Open();
    ASSERT_EQ(SendMessageW(GetDlgItem(Main(), kAccountKindId), CB_GETCURSEL, 0, 0), 0);
    // The store's answer arrives within a moment: a stored player would be named by then.
    PumpUntil([] { return false; }, 3);
    EXPECT_EQ(MicrosoftLine(), "尚未登录");
}

// A player who never finishes: "取消" closes the window and no poll follows.
class Win32AccountsWaiting : public Win32Accounts {
  protected:
    std::string ClientId() const override { return "waiting"; }
};

TEST_F(Win32AccountsWaiting, CancelStopsPollingAtOnce) {
    StartWithoutStoredMicrosoftAccount();
    ChooseKind(0);
    ClickControl(Main(), kMicrosoftButtonId);
    HWND window = DeviceCodeWindow();
    ASSERT_NE(window, nullptr);
    const auto polls = [&] {
        const std::string log = WholeFile(Record("microsoft", "requests.log"));
        std::size_t count = 0;
        for (std::size_t at = log.find("/token"); at != std::string::npos;
             at = log.find("/token", at + 1)) {
            ++count;
        }
        return count;
    };
    const std::size_t before = polls();
    ASSERT_TRUE(PumpUntil([&] { return polls() > before; }, 20)) << "no poll before the cancel";
    ClickControl(window, IDCANCEL);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
    const std::size_t atCancel = polls();
    // The fake asks for a poll every second: three seconds hold three polls of a login that
    // went on.
    PumpUntil([] { return false; }, 3);
    EXPECT_EQ(polls(), atCancel);
    EXPECT_TRUE(PumpUntil([&] { return MicrosoftLine() == "尚未登录"; }));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(Main(), kMicrosoftButtonId)));
}

}  // namespace
}  // namespace tavrin::test
