// The Win32 windows' downloads under Wine and Xvfb, through their real controls and the real
// services binding, against the tests' file servers on the Linux side
// (with-download-servers.sh): "安装版本" from the settings window lists the served versions,
// installs one with the bar moving and cancels one whose transfer stalls; the main window's
// launch fetches a missing library in the file step first, or says which one it cannot have
// and starts nothing. The program folder's name is Chinese, with a space.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeGameRecord.h"
#include "Win32WindowTestSupport.h"
#include "WindowDriving.h"
#include "common/Sha1.h"
#include "frontend/InstallWindowLogic.h"
#include "frontend/MainWindowTexts.h"
#include "winshell/ControlLayout.h"
#include "winshell/LauncherWindows.h"
#include "winshell/WindowsServices.h"

namespace tavrin::test {
namespace {

using namespace tavrin::winshell;

std::string Utf8(const std::filesystem::path& path) {
    return windows::WideToUtf8(path.wstring());
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that differ from place to place, so a piece out of order would show.
std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned value = seed;
    for (char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<char>(value >> 24);
    }
    return bytes;
}

// The files under `folder` whose names end with the download engine's temporary suffix.
std::vector<std::string> TemporaryFilesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (Utf8(it->path().filename()).ends_with(".tavrin-part")) {
            found.push_back(Utf8(it->path()));
        }
    }
    return found;
}

// A program folder of its own beside the servers' folder: the fake game as its Java, offline
// play, and the windows over the real services.
class Win32Downloads : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(Environment("TAVRIN_TEST_SERVED").empty())
            << "run through with-download-servers.sh";
        m_served = std::filesystem::u8path(Environment("TAVRIN_TEST_SERVED"));
        m_root = "http://127.0.0.1:" + Environment("TAVRIN_TEST_OFFICIAL_PORT") + "/";
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        m_folder = std::filesystem::path(base) /
                   (L"tavrin 下载 " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(s_next++));
        std::filesystem::create_directories(Game() / "versions");
        std::filesystem::create_directories(m_folder / "jre" / "bin");
        std::filesystem::copy_file(std::filesystem::u8path(TAVRIN_FAKE_GAME),
                                   m_folder / "jre" / "bin" / "javaw.exe");
        std::ofstream(m_folder / "jre" / "release") << "JAVA_VERSION=\"21.0.2\"\n";
        SetEnvironmentVariableW(L"TAVRIN_FAKE_GAME_ARGV", ArgvFile().wstring().c_str());
    }
    void TearDown() override {
        if (m_notices) {
            EXPECT_EQ(m_notices->Seen(), "") << "notices of the main window";
        }
        m_notices.reset();
        m_windows.reset();
        m_services.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A version the fake game can play: its libraries are `libraries` (JSON entries).
    void PutVersion(const std::string& id, const std::string& libraries) {
        const std::filesystem::path folder = Game() / "versions" / id;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / (id + ".json")) << R"({"id":")" << id << R"(","type":"release",
 "mainClass":"net.minecraft.client.main.Main",
 "arguments":{"game":["--username","${auth_player_name}","--version","${version_name}"],
              "jvm":["-cp","${classpath}"]},
 "libraries":[)" << libraries << "]}";
        std::ofstream(folder / (id + ".jar"));
    }
    // A library entry for `bytes` at `path` below libraries/, fetched from `url`.
    static std::string LibraryEntry(const std::string& name, const std::string& path,
                                    const std::string& url, const std::string& bytes) {
        return R"({"name":")" + name + R"(","downloads":{"artifact":{"path":")" + path +
               R"(","url":")" + url + R"(","sha1":")" + Sha1Hex(bytes) + R"(","size":)" +
               std::to_string(bytes.size()) + "}}}";
    }

    // The settings file, then the windows with their start-up work done.
    void Open(const std::string& settings = "") {
        std::ofstream(m_folder / "TavrinLauncherConfig.log", std::ios::binary)
            << "[JavaPath]\r\nJavaPath=" << Utf8(m_folder / "jre" / "bin" / "javaw.exe")
            << "\r\n[AccountKind]\r\nAccountKind=offline\r\n[OfflinePlayerName]\r\n"
            << "OfflinePlayerName=Steve_01\r\n"
            << settings;
        m_services = std::make_unique<WindowsServices>(Utf8(m_folder), TAVRIN_LOGIN_MODULE_DIR);
        m_windows = std::make_unique<LauncherWindows>(
            m_services->Services(), Utf8(m_folder),
            [](const std::string&) -> Result<void> { return {}; }, m_services->AccountArea());
        m_windows->Show();
        ASSERT_TRUE(PumpUntil(
            [&] { return SendDlgItemMessageW(Main(), kVersionsId, CB_GETCOUNT, 0, 0) > 0; }));
    }
    HWND Main() { return m_windows->Main().Handle(); }
    std::filesystem::path Game() const { return m_folder / ".minecraft"; }
    std::filesystem::path ArgvFile() const { return m_folder / "argv.json"; }
    std::string Requests() const {
        return WholeFile(std::filesystem::u8path(Environment("TAVRIN_TEST_LOGS")) / "official.log");
    }
    std::vector<std::string> MainVersions() {
        std::vector<std::string> ids;
        HWND list = GetDlgItem(Main(), kVersionsId);
        const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[128] = {};
            SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
            ids.push_back(windows::WideToUtf8(text));
        }
        return ids;
    }

    static inline int s_next = 0;
    std::filesystem::path m_served;
    std::string m_root;
    std::filesystem::path m_folder;
    std::unique_ptr<WindowsServices> m_services;
    std::unique_ptr<LauncherWindows> m_windows;
    std::unique_ptr<NoticeWatcher> m_notices;
};

// "安装版本" against a local copy of the version services: the served releases, the snapshot
// behind the box, a cancel while the snapshot's jar stalls half way (nothing partial left), the
// release installed with the bar moving on the way, and the main window's list with it after
// the settings window closes.
TEST_F(Win32Downloads, TheInstallWindowListsCancelsAndInstallsFromTheServer) {
    PutVersion("fake", "");
    const std::string jar = Pattern(150000, 7);
    const std::string library = Pattern(150000, 11);
    WriteBytes(m_served / "client.jar", jar);
    // Each version its own library: what the cancelled install fetched must not shorten the
    // other's.
    for (const char* version : {"1", "2"}) {
        WriteBytes(m_served / "maven" / "org" / "w" / "lib" / version /
                       ("lib-" + std::string(version) + ".jar"),
                   library);
    }
    // A version's manifest served at v/<file>.json with its jar at `jarPath`; its list entry.
    // (Each manifest's address in plain letters: the test's server looks a path up unchanged.)
    const auto serveVersion = [&](const std::string& id, const std::string& file,
                                  const std::string& type, const std::string& jarPath,
                                  const std::string& lib, const std::string& time) {
        const std::string manifest =
            R"({"id":")" + id + R"(","type":")" + type +
            R"(","mainClass":"w.Main","minecraftArguments":"","libraries":[)" +
            LibraryEntry("org.w:lib:" + lib, "org/w/lib/" + lib + "/lib-" + lib + ".jar",
                         m_root + "maven/org/w/lib/" + lib + "/lib-" + lib + ".jar", library) +
            R"(],"downloads":{"client":{"url":")" + m_root + jarPath + R"(","sha1":")" +
            Sha1Hex(jar) + R"(","size":)" + std::to_string(jar.size()) + "}}}";
        WriteBytes(m_served / "v" / (file + ".json"), manifest);
        return R"({"id":")" + id + R"(","type":")" + type + R"(","url":")" + m_root + "v/" + file +
               R"(.json","sha1":")" + Sha1Hex(manifest) + R"(","releaseTime":")" + time + R"("})";
    };
    WriteBytes(m_served / "mc" / "game" / "version_manifest_v2.json",
               R"({"latest":{},"versions":[)" +
                   serveVersion("1.0-测试", "release", "release", "fault/trickle/client.jar", "1",
                                "2024-01-01T00:00:00+00:00") +
                   "," +
                   serveVersion("1.1-pre", "snapshot", "snapshot", "fault/stall/client.jar", "2",
                                "2024-02-01T00:00:00+00:00") +
                   "]}");
    Open("[VersionListServer]\r\nVersionListServer=" + m_root + "\r\n");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MainVersions(), std::vector<std::string>{"fake"});
    m_notices = std::make_unique<NoticeWatcher>(Main());

    ClickControl(Main(), kSettingsButtonId);
    ASSERT_NE(m_windows->Settings(), nullptr);
    HWND settings = m_windows->Settings()->Handle();
    ClickControl(settings, kInstallVersionsId);
    ASSERT_NE(m_windows->Install(), nullptr);
    HWND install = m_windows->Install()->Handle();
    NoticeWatcher installNotices(install);
    HWND list = GetDlgItem(install, kInstallListId);
    HWND bar = GetDlgItem(install, kInstallProgressId);
    const auto status = [&] { return WindowText(GetDlgItem(install, kInstallStatusId)); };
    const auto listed = [&] {
        std::vector<std::string> ids;
        const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[64] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            ids.push_back(windows::WideToUtf8(text));
        }
        return ids;
    };
    ASSERT_TRUE(PumpUntil([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) > 0; }, 30))
        << status() << "\n"
        << installNotices.Seen();
    EXPECT_EQ(listed(), std::vector<std::string>{"1.0-测试"});
    EXPECT_NE(Requests().find("/mc/game/version_manifest_v2.json"), std::string::npos);
    SendDlgItemMessageW(install, kSnapshotsId, BM_SETCHECK, BST_CHECKED, 0);
    ClickControl(install, kSnapshotsId);
    ASSERT_EQ(listed(), (std::vector<std::string>{"1.1-pre", "1.0-测试"}));  // newest first

    // The snapshot's jar stalls half way: "取消" ends the install, and nothing is left under
    // the jar's name or as a temporary file.
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ClickControl(install, kInstallButtonId);
    EXPECT_TRUE(m_windows->InstallLogic()->Installing());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(install, kInstallButtonId)));
    ASSERT_TRUE(PumpUntil(
        [&] { return Requests().find("/fault/stall/client.jar") != std::string::npos; }, 30))
        << Requests();
    ClickControl(install, kInstallCancelId);
    ASSERT_TRUE(PumpUntil([&] { return !m_windows->InstallLogic()->Installing(); }, 20));
    EXPECT_EQ(status(), kInstallCancelled);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(installNotices.Seen(), "") << "a notice after a cancel";
    const std::filesystem::path pre = Game() / "versions" / "1.1-pre";
    EXPECT_FALSE(std::filesystem::exists(pre / "1.1-pre.jar"));
    if (std::filesystem::exists(pre)) {
        for (const auto& entry : std::filesystem::directory_iterator(pre)) {
            EXPECT_EQ(entry.path().filename(), "1.1-pre.json") << "left behind";
        }
    }
    EXPECT_EQ(TemporaryFilesUnder(Game()), std::vector<std::string>{});

    // The release: its jar trickles in while its library is whole at once, so the bar stops
    // part way before it is full.
    SendDlgItemMessageW(install, kSnapshotsId, BM_SETCHECK, BST_UNCHECKED, 0);
    ClickControl(install, kSnapshotsId);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    ClickControl(install, kInstallButtonId);
    std::vector<LRESULT> positions;
    std::string partway;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const LRESULT at = SendMessageW(bar, PBM_GETPOS, 0, 0);
            if (positions.empty() || positions.back() != at) {
                positions.push_back(at);
            }
            if (at > 0 && at < 100 && partway.empty()) {
                partway = status();
            }
            return !m_windows->InstallLogic()->Installing();
        },
        60))
        << status();
    EXPECT_EQ(status(), "1.0-测试 已安装。") << installNotices.Seen();
    EXPECT_EQ(positions.back(), 100);
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](LRESULT at) {
        return at > 0 && at < 100;
    })) << ::testing::PrintToString(positions);
    EXPECT_TRUE(partway.starts_with("正在安装 1.0-测试… ")) << partway;
    const std::filesystem::path installed =
        Game() / "versions" / std::filesystem::u8path("1.0-测试");
    EXPECT_TRUE(WholeFile(installed / std::filesystem::u8path("1.0-测试.jar")) == jar);
    EXPECT_TRUE(std::filesystem::exists(installed / std::filesystem::u8path("1.0-测试.json")));
    EXPECT_TRUE(WholeFile(Game() / "libraries" / "org" / "w" / "lib" / "1" / "lib-1.jar") ==
                library);
    EXPECT_EQ(TemporaryFilesUnder(Game()), std::vector<std::string>{});
    EXPECT_EQ(installNotices.Seen(), "");

    // Closed, then the settings: the main window's list has the new version.
    ClickControl(install, kInstallCloseId);
    EXPECT_EQ(m_windows->Install(), nullptr);
    ClickControl(settings, kSaveButtonId);
    EXPECT_EQ(m_windows->Settings(), nullptr);
    EXPECT_TRUE(PumpUntil([&] {
        const std::vector<std::string> ids = MainVersions();
        return std::find(ids.begin(), ids.end(), "1.0-测试") != ids.end();
    })) << ::testing::PrintToString(MainVersions());
    EXPECT_EQ(WindowText(GetDlgItem(Main(), kVersionsId)), "fake");  // the choice stays
}

// The file step before a launch from the main window: a library the server has is fetched
// while the title strip shows the step, and the game gets it on its class path; a library the
// server lacks stops the launch with the notice naming it, and nothing starts.
TEST_F(Win32Downloads, ALaunchFetchesAMissingLibraryFirstOrSaysWhichItCannotHave) {
    const std::string bytes = Pattern(200000, 3);
    const std::string path = "org/example/demo-lib/1.0/demo-lib-1.0.jar";
    WriteBytes(m_served / "libraries" / std::filesystem::u8path(path), bytes);
    // (Served slowly, so the step stays in the title strip for a few seconds.)
    PutVersion("served", LibraryEntry("org.example:demo-lib:1.0", path,
                                      m_root + "fault/trickle/libraries/" + path, bytes));
    const std::string lacking = "org/example/gone-lib/2.0/gone-lib-2.0.jar";
    PutVersion("lacking", LibraryEntry("org.example:gone-lib:2.0", lacking,
                                       m_root + "libraries/" + lacking, Pattern(1000, 5)));
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const auto choose = [&](const wchar_t* version) {
        SendDlgItemMessageW(Main(), kVersionsId, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(version));
        ASSERT_EQ(WindowText(GetDlgItem(Main(), kVersionsId)), windows::WideToUtf8(version));
    };

    // Not served: the notice names the library; nothing starts and nothing is left.
    choose(L"lacking");
    const MessageBoxSeen notice = AnswerMessageBox(
        Main(), [&] { ClickControl(Main(), kLaunchButtonId); }, IDOK, 60);
    ASSERT_TRUE(notice.seen);
    EXPECT_EQ(notice.title, "提示");
    EXPECT_TRUE(notice.text.starts_with(kLaunchFailed)) << notice.text;
    EXPECT_NE(notice.text.find("gone-lib-2.0.jar"), std::string::npos) << notice.text;
    EXPECT_TRUE(PumpUntil([&] { return !m_windows->Logic().LaunchRunning(); }, 30));
    EXPECT_FALSE(std::filesystem::exists(ArgvFile()));
    EXPECT_FALSE(std::filesystem::exists(Game() / "libraries" / std::filesystem::u8path(lacking)));
    EXPECT_NE(Requests().find("/libraries/" + lacking), std::string::npos) << Requests();
    EXPECT_EQ(TemporaryFilesUnder(Game()), std::vector<std::string>{});

    // Served: fetched in the file step, then the game starts with it on its class path.
    m_notices = std::make_unique<NoticeWatcher>(Main());
    choose(L"served");
    ClickControl(Main(), kLaunchButtonId);
    std::vector<std::string> titles;
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::string title = windows::WideToUtf8(m_windows->Main().Title());
            if (titles.empty() || titles.back() != title) {
                titles.push_back(title);
            }
            return std::filesystem::exists(ArgvFile()) && !m_windows->Logic().LaunchRunning();
        },
        90))
        << ::testing::PrintToString(titles);
    const std::string step = std::string(tavrin::kMainCaption) + " - 正在补全文件… ";
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [&](const std::string& title) {
        return title.starts_with(step);
    })) << ::testing::PrintToString(titles);
    EXPECT_TRUE(WholeFile(Game() / "libraries" / std::filesystem::u8path(path)) == bytes);
    EXPECT_NE(Received(ArgvFile(), "-cp").find("demo-lib-1.0.jar"), std::string::npos)
        << Received(ArgvFile(), "-cp");
    EXPECT_EQ(Received(ArgvFile(), "--username"), "Steve_01");
    EXPECT_EQ(TemporaryFilesUnder(Game()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavrin::test
