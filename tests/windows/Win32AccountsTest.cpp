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

#include "WindowDriving.h"
#include "common/JsonDocument.h"
#include "platform/windows/WideText.h"
#include "settings/SettingsFile.h"
#include "winshell/ControlLayout.h"
#include "winshell/LauncherWindows.h"
#include "winshell/WindowsServices.h"

namespace tavrin::test {
namespace {

using namespace tavrin::winshell;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string WholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value the fake game received right after `option`; "(missing)" when it got none.
std::string Received(const std::filesystem::path& argvFile, const std::string& option) {
    JsonDocument argv;
    if (!argv.Parse(WholeFile(argvFile))) {
        return "(no argv)";
    }
    for (int i = 0; i + 1 < argv.Count(""); ++i) {
        if (argv.GetText("[" + std::to_string(i) + "]") == option) {
            return argv.GetText("[" + std::to_string(i + 1) + "]");
        }
    }
    return "(missing)";
}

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
            << "\r\n[MicrosoftClientId]\r\nMicrosoftClientId=ok"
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
            [](const std::string&) -> Result<void> { return {}; });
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

    static inline int s_next = 0;
    std::filesystem::path m_folder;
    std::unique_ptr<WindowsServices> m_services;
    std::unique_ptr<LauncherWindows> m_windows;
};

// A refused password: the service's reason in "提示", and nothing started. The window started
// without the login module, which the login loads.
TEST_F(Win32Accounts, ARefusedPasswordShowsWhyAndStartsNothing) {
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

}  // namespace
}  // namespace tavrin::test
