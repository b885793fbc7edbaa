// What the main window tells the player about a launch: a failed login stops it with a notice,
// a crashed game brings up the crash dialog, and the output window shows the game's lines,
// with the session's secrets hidden everywhere. The real process-wide objects over a
// temporary installation, the account service of tests/support, the fake Java of
// tests/support playing the game. Runs under tests/shell/with-xvfb.sh.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ShellTestSupport.h"
#include "launch/GameOutputRing.h"
#include "settings/SettingsFile.h"
#include "shell/CrashDialog.h"
#include "shell/GameOutputWindow.h"
#include "shell/MainWindow.h"
#include "shell/WidgetPlacement.h"
#include "support/FakeGame.h"
#include "support/FreePort.h"
#include "support/TestServer.h"

namespace tavrin::test {
namespace {

// Used as the password at every launch and, through -Dfake.say, printed by the fake game, so the
// tests can check that it is masked in what the player sees and in the launch log.
constexpr const char* kToken = "token-1";  // what the account service gives profile@example.com
constexpr const char* kPassword = "pass-word-7";

// One installation with the fake game, the account service and a main window showing it.
class FeedbackWindowTest : public testing::Test {
  protected:
    // The order matters: the record directory exists before the service is started with it, and
    // the fake game and settings are in place before the main window is built to read them. The
    // wait polls SettleWorkers until the version box lists exactly one entry.
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
        ASSERT_TRUE(m_serviceDir.Ok());
        std::filesystem::create_directories(m_serviceDir.Path() / "record");
        m_accounts = std::make_unique<TestServer>(
            TestServerOptions{.script = "account_service.py",
                              .extraArgs = {"--record", m_serviceDir.File("record")}});
        ASSERT_TRUE(m_accounts->Ok());
        InstallFakeGame(m_install.GameDirectory());
        Configure(m_accounts->Url(""), "");
        m_main = std::make_unique<MainWindow>(m_install.Context());
        m_main->show();
        auto* versions = m_main->findChild<QComboBox*>(QStringLiteral("组合框_版本"));
        ASSERT_TRUE(WaitFor([&] {
            m_install.SettleWorkers();
            return versions->count() == 1;
        }));
        // Each handler only records what the window emitted; Launch and the tests read these
        // vectors and the counter to learn how a launch went.
        QObject::connect(m_main.get(), &MainWindow::FrameTitleShown, m_main.get(),
                         [this](const QString& title) { m_titles.push_back(title); });
        QObject::connect(m_main.get(), &MainWindow::LaunchStoppedByLogin, m_main.get(),
                         [this](const QString& status) { m_stoppedWith.push_back(status); });
        QObject::connect(m_main.get(), &MainWindow::LaunchStepsFinished, m_main.get(),
                         [this] { ++m_launched; });
        QObject::connect(m_main.get(), &MainWindow::GameEnded, m_main.get(),
                         [this](bool crashDialog) { m_ended.push_back(crashDialog); });
    }

    void TearDown() override {
        // The game process is killed before the window is destroyed, because a test such as the
        // output-window one leaves its fake game waiting to be told to end.
        m_install.Globals().Process().Kill();
        m_main.reset();
    }

    // The settings the launch reads: the fake Java, `jvm` as JVM options, `authServer`.
    void Configure(const std::string& authServer, const std::string& jvm) {
        // Writes all four settings on every call, so JVM options from one call never carry into
        // the next. An empty `jvm` clears them.
        const SettingsFile file(m_install.SettingsPath());
        for (const auto& [key, value] :
             std::vector<std::pair<std::string, std::string>>{{"AuthServer", authServer},
                                                              {"JavaPath", FakeJavaPath()},
                                                              {"Memory", "256"},
                                                              {"Jvm", jvm}}) {
            ASSERT_TRUE(file.WriteSetting(key, value).Ok()) << key;
        }
        // The settings file is only read again here; without this the running services would keep
        // the old server and options.
        m_install.Context().services.loadSettings();
    }

    // Presses "启动游戏" as `eMail` and waits until the launch has stopped or run its steps.
    void Launch(const std::string& eMail, const std::string& password = kPassword) {
        m_main->findChild<QLineEdit*>(QStringLiteral("编辑框_邮箱"))->setText(Q(eMail));
        m_main->findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))->setText(Q(password));
        // Counts taken before the press. The wait ends once either count has grown: a new stop
        // status means the login failed, a higher launch count means the steps ran. It gives up
        // after 30 seconds.
        const std::size_t stopped = m_stoppedWith.size();
        const int launched = m_launched;
        m_main->OnLaunchClicked();
        ASSERT_TRUE(WaitFor([&] { return m_stoppedWith.size() > stopped || m_launched > launched; },
                            30000));
    }

    // The launch log in the game directory, which must hold masked output with CRLF line ends.
    std::string LaunchLog() const { return ReadFile(m_install.GameDirectory() + "/Mireltlog.log"); }

    Installation m_install;
    TestTempDir m_serviceDir;
    std::unique_ptr<TestServer> m_accounts;
    std::unique_ptr<MainWindow> m_main;
    std::vector<QString> m_titles;
    std::vector<QString> m_stoppedWith;
    std::vector<bool> m_ended;
    int m_launched = 0;
};

// --- A failed login ---------------------------------------------------------------------------

struct LoginRow {
    const char* name;
    // Run one successful launch first, so that a running game must survive the failed one.
    bool goodLoginFirst;
    const char* eMail;
    // Point AuthServer at a free local port where nothing listens.
    bool unreachable;
    // The status and the notice text that the failed launch must show.
    const char* shown;
};

class FailedLoginWindowTest : public FeedbackWindowTest,
                              public testing::WithParamInterface<LoginRow> {};

TEST_P(FailedLoginWindowTest, ShowsTheStatusAndStartsNoGame) {
    const LoginRow& row = GetParam();
    // Stays 0 when no game ran first. In both cases the process id after the failed launch must
    // equal it.
    int gameBefore = 0;
    if (row.goodLoginFirst) {
        Launch("profile@example.com");
        ASSERT_EQ(m_launched, 1);
        gameBefore = m_install.Globals().Process().ProcessId();
        ASSERT_GT(gameBefore, 0);
    }
    if (row.unreachable) {
        Configure("http://127.0.0.1:" + std::to_string(UnusedLocalPort()), "");
    }
    // Cleared here so that only titles from the failing launch count, not those from the earlier
    // good launch.
    m_titles.clear();
    Launch(row.eMail);

    ASSERT_EQ(m_stoppedWith.size(), 1u);
    EXPECT_EQ(m_stoppedWith[0], QString::fromUtf8(row.shown));
    EXPECT_FALSE(m_main->LaunchRunning());
    // Neither natives nor the game's start were shown, and no game started.
    EXPECT_TRUE(m_titles.empty()) << m_titles.front().toStdString();
    EXPECT_EQ(m_install.Globals().Process().ProcessId(), gameBefore);
    EXPECT_EQ(m_install.Globals().SessionValues().playerName, "");
    EXPECT_EQ(m_install.Globals().SessionValues().accessToken, "");

    QMessageBox* notice = nullptr;
    // The notice is looked up among the window's children because it may appear after the stop
    // signal.
    ASSERT_TRUE(WaitFor([&] {
        notice = m_main->findChild<QMessageBox*>();
        return notice != nullptr && notice->isVisible();
    }));
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("提示"));
    EXPECT_EQ(notice->text(), QString::fromUtf8(row.shown));
    notice->close();
}

// The last argument names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(
    Logins, FailedLoginWindowTest,
    testing::Values(LoginRow{"unreachable", false, "profile@example.com", true, "登录失败"},
                    LoginRow{"refused_403_with_error_message", false, "forbidden@example.com",
                             false, "Invalid credentials. Invalid username or password."},
                    LoginRow{"broken_json", false, "html@example.com", false, "登录失败"},
                    LoginRow{"unknown_error", false, "other@example.com", false,
                             "未知错误或服务器无响应，请检查您的网络连接是否正常。"},
                    LoginRow{"good_then_refused", true, "forbidden@example.com", false,
                             "Invalid credentials. Invalid username or password."},
                    LoginRow{"good_then_unreachable", true, "profile@example.com", true,
                             "登录失败"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Secrets, the output window and the crash dialog ------------------------------------------

QString ShownOutput(GameOutputWindow* window) {
    // The whole text of the output view, found by its object name.
    return window->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_游戏输出"))->toPlainText();
}

TEST_F(FeedbackWindowTest, TheOutputWindowShowsTheMaskedOutputFollowsItAndKeepsItsBound) {
    // More lines than the window keeps, then the token lines; the game then runs until the
    // test lets it end.
    const std::string letEnd = m_serviceDir.File("let-the-game-end");
    // The fake game prints 6000 numbered lines, then lines carrying the secrets. It keeps running
    // until the file `letEnd` exists.
    Configure(m_accounts->Url(""),
              "-Dfake.lines=6000 -Dfake.until=" + letEnd + " -Dfake.say=" + kPassword);
    // The window is opened before the launch, so it must start empty and then follow the game
    // live.
    m_main->findChild<QPushButton*>(QStringLiteral("按钮_日志"))->click();
    GameOutputWindow* window = m_main->OpenOutputWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("游戏日志"));
    EXPECT_EQ(window->LineCount(), 0);
    // A second press raises the same window.
    m_main->OnLogClicked();
    EXPECT_EQ(m_main->OpenOutputWindow(), window);

    Launch("profile@example.com");
    ASSERT_EQ(m_launched, 1);
    const int game = m_install.Globals().Process().ProcessId();
    // On a timeout, the last 300 characters shown are printed to help find the fault.
    ASSERT_TRUE(WaitFor(
        [&] { return ShownOutput(window).endsWith(QStringLiteral("fake game running")); }, 20000))
        << ShownOutput(window).right(300).toStdString();
    const QString shown = ShownOutput(window);
    EXPECT_EQ(window->LineCount(), static_cast<int>(kGameOutputLines));
    // 6000 numbered lines and 7 more: the oldest kept is line 1008, then in order.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("line 1008\nline 1009\n")))
        << shown.left(40).toStdString();
    // Every secret becomes eight asterisks, wherever it stands in the line. In the session line
    // only the token part is replaced and the text after it is kept.
    EXPECT_TRUE(shown.contains(
        QStringLiteral("\nline 6000\n********\nSession ID is token:********:"
                       "0123456789abcdef0123456789abcdef\n******** at the start\n"
                       "at the end ********\ntwice ******** in ********\nsaid: ********\n")));
    EXPECT_FALSE(shown.contains(QString::fromUtf8(kToken)));
    EXPECT_FALSE(shown.contains(QString::fromUtf8(kPassword)));

    // Closing the window leaves the game running; the ring keeps filling without it.
    window->close();
    // Closing deletes the window, so the main window no longer hands it out.
    ASSERT_TRUE(WaitFor([&] { return m_main->OpenOutputWindow() == nullptr; }));
    EXPECT_EQ(m_install.Globals().Process().ProcessId(), game);
    // No exit status yet: the game is still running, waiting for `letEnd`.
    EXPECT_FALSE(m_install.Globals().Process().ExitStatus().has_value());

    // The game ends well: no crash dialog; its last line came in after the window closed.
    WriteFile(letEnd, "");
    ASSERT_TRUE(WaitFor([&] { return !m_ended.empty(); }, 20000));
    // False means the game ended without a call for the crash dialog.
    EXPECT_FALSE(m_ended[0]);
    EXPECT_EQ(m_main->OpenCrashDialog(), nullptr);
    // Since(0, 0) reads everything the ring holds. Its last line arrived while no window was open.
    const GameOutputLines kept = m_install.Context().services.gameOutput()->Since(0, 0);
    ASSERT_FALSE(kept.lines.empty());
    EXPECT_EQ(kept.lines.back(), "fake game finished");

    // Opened again, it shows what the ring holds.
    m_main->OnLogClicked();
    ASSERT_NE(m_main->OpenOutputWindow(), nullptr);
    EXPECT_TRUE(ShownOutput(m_main->OpenOutputWindow()).endsWith("fake game finished"));

    const std::string log = LaunchLog();
    // The launch log is masked as well, and it writes its lines with CRLF ends.
    EXPECT_NE(log.find("twice ******** in ********\r\n"), std::string::npos);
    EXPECT_EQ(log.find(kToken), std::string::npos);
    EXPECT_EQ(log.find(kPassword), std::string::npos);
}

TEST_F(FeedbackWindowTest, ACrashedGameShowsTheDialogWithItsMaskedTailAndOpensTheFiles) {
    // Fifty numbered lines, then the fake game exits with a failure, which must bring up the crash
    // dialog.
    Configure(m_accounts->Url(""), "-Dfake.lines=50 -Dfake.crash=1");
    Launch("profile@example.com");
    ASSERT_EQ(m_launched, 1);
    ASSERT_TRUE(WaitFor([&] { return !m_ended.empty(); }, 20000));
    EXPECT_TRUE(m_ended[0]);
    CrashDialog* dialog = m_main->OpenCrashDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("游戏异常退出"));

    const QString tail =
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_最后输出"))->toPlainText();
    const QStringList lines = tail.split('\n');
    ASSERT_EQ(lines.size(), static_cast<int>(kCrashTailLines)) << tail.toStdString();
    EXPECT_EQ(lines.front(), QStringLiteral("line 18"));
    EXPECT_EQ(lines.back(), QStringLiteral("Exception in thread \"main\" "
                                           "java.lang.IllegalStateException: broken on purpose"));
    EXPECT_TRUE(tail.contains(QStringLiteral("twice ******** in ********")));
    EXPECT_FALSE(tail.contains(QString::fromUtf8(kToken)));
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("标签_退出说明"))
                    ->text()
                    .contains(QStringLiteral("退出状态 1")));

    const std::string reports = m_install.GameDirectory() + "/crash-reports";
    // Takes the first entry of the crash-reports directory, so the fake game must have written a
    // report there.
    const std::string report = std::filesystem::directory_iterator(reports)->path().string();
    m_install.opened.clear();  // the change log of the first start
    // Each button passes its file to the installation's open-with-desktop hook, which records
    // paths in `opened` in the order of the clicks.
    dialog->findChild<QPushButton*>(QStringLiteral("按钮_打开崩溃报告"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("按钮_打开启动日志"))->click();
    EXPECT_EQ(m_install.opened,
              (std::vector<std::string>{report, m_install.GameDirectory() + "/Mireltlog.log"}));
    dialog->findChild<QPushButton*>(QStringLiteral("按钮_关闭"))->click();
    EXPECT_TRUE(WaitFor([&] { return m_main->OpenCrashDialog() == nullptr; }));
    EXPECT_EQ(LaunchLog().find(kToken), std::string::npos);
}

// --- The output window alone, over a ring ------------------------------------------------------

TEST(GameOutputWindowTest, StartsOverForANewGameAndKeepsItsBound) {
    // The window is built over a bare ring, with no main window or installation.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
    GameOutputRing ring;
    // Lines are appended under the game id that BeginGame returns.
    const std::uint64_t first = ring.BeginGame();
    ring.Append(first, {"first game"});
    auto* window = new GameOutputWindow(ring);
    window->show();
    // A window opened over a ring that already has lines shows them at once.
    EXPECT_EQ(ShownOutput(window), QStringLiteral("first game"));

    // Lines from another thread, as the output reader adds them.
    std::thread reader([&] {
        for (int i = 0; i < 60; ++i) {
            std::vector<std::string> batch;
            for (int j = 0; j < 100; ++j) {
                batch.push_back("more " + std::to_string(i * 100 + j));
            }
            ring.Append(first, batch);
        }
    });
    reader.join();
    ASSERT_TRUE(WaitFor([&] { return ShownOutput(window).endsWith(QStringLiteral("more 5999")); }));
    EXPECT_EQ(window->LineCount(), static_cast<int>(kGameOutputLines));
    // 6001 lines went in ("first game" and 6000 more) and 5000 are kept, so 1001 were dropped and
    // "more 1000" comes first.
    EXPECT_TRUE(ShownOutput(window).startsWith(QStringLiteral("more 1000\n")));

    // A new game id clears the window: it then shows only the new game's lines.
    const std::uint64_t second = ring.BeginGame();
    ring.Append(second, {"second game"});
    ASSERT_TRUE(WaitFor([&] { return ShownOutput(window) == QStringLiteral("second game"); }));

    window->close();  // deleted on close: the ring has no listener any more
    // A predicate that never holds just runs the event loop for 100 ms, which lets the deferred
    // deletion happen.
    WaitFor([] { return false; }, 100);
    ring.Append(second, {"after closing"});
    // The ring keeps taking lines after its window is gone.
    EXPECT_EQ(ring.Since(0, 0).lines.back(), "after closing");
}

}  // namespace
}  // namespace tavrin::test
