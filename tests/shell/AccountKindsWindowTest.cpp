// The three account kinds from the main window, end to end: offline play and the Microsoft
// login through the "微软账号登录" dialog into the demo game of the build, against the local
// fake of the four Microsoft services (tests/support/microsoft_services.py), a real X server
// and a real secret store. Runs under tests/shell/with-xvfb.sh and
// tests/support/with-secret-service.sh.

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "account/MicrosoftAccount.h"
#include "account/MicrosoftEndpoints.h"
#include "account/OfflinePlayer.h"
#include "platform/SecretStore.h"
#include "settings/SettingsFile.h"
#include "shell/AccountBox.h"
#include "shell/CrashDialog.h"
#include "shell/MainWindow.h"
#include "shell/MicrosoftLoginDialog.h"
#include "shell/WindowEffects.h"
#include "support/FakeGame.h"
#include "support/TestServer.h"

namespace tavrin::test {
namespace {

constexpr const char* kMsPlayerUuid = "4d1a9b7e2f3c4a5b8c6d7e8f9a0b1c2d";
// "Steve" offline, as servers compute it (MD5 of "OfflinePlayer:Steve", version 3).
constexpr const char* kOfflineSteveUuid = "5627dd98e6be3c21b8a8e92344183641";
// The pieces every token of the fake starts with; the last is the Minecraft token's JWT
// header.
constexpr const char* kTokenPieces[] = {"msa~", "refresh~", "xbl~", "xsts~",
                                        "eyJhbGciOiAibm9uZSJ9"};

enum KindIndex { kMicrosoft = 0, kPassword = 1, kOffline = 2 };

class AccountKindsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
        std::filesystem::copy(TAVRIN_DEMO_GAME_DIR, m_install.GameDirectory(),
                              std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(m_record.Path());
        m_services = std::make_unique<TestServer>(
            TestServerOptions{.script = "microsoft_services.py",
                              .extraArgs = {"--record", m_record.Path().string()}});
        ASSERT_TRUE(m_services->Ok());
        // Each test starts without a stored account (the keyring lives for the whole run).
        SecretStore store;
        ASSERT_TRUE(ForgetMicrosoftAccount(store).Ok());
        Configure("ok", TAVRIN_DEMO_JAVA, "");
    }

    void TearDown() override {
        m_install.Globals().Process().Kill();
        m_main.reset();
        m_install.SettleWorkers();
    }

    // The settings: the demo game's Java, the four hosts and the session server at the fake,
    // `clientId` as the fake's scenario.
    void Configure(const std::string& clientId, const std::string& java, const std::string& jvm) {
        const SettingsFile file(m_install.SettingsPath());
        const std::string root = m_services->Url("");
        for (const auto& [key, value] :
             std::vector<std::pair<std::string, std::string>>{{"JavaPath", java},
                                                              {"Memory", "256"},
                                                              {"Jvm", jvm},
                                                              {"MicrosoftClientId", clientId},
                                                              {"MicrosoftLoginServer", root},
                                                              {"XboxUserServer", root},
                                                              {"XboxXstsServer", root},
                                                              {"MinecraftServicesServer", root},
                                                              {"SessionServer", root}}) {
            ASSERT_TRUE(file.WriteSetting(key, value).Ok()) << key;
        }
        m_install.Context().services.loadSettings();
    }

    // Opens the main window and waits until its start has delivered.
    void Open() {
        m_main = std::make_unique<MainWindow>(m_install.Context());
        m_main->show();
        auto* versions = m_main->findChild<QComboBox*>(QStringLiteral("组合框_版本"));
        ASSERT_TRUE(WaitFor([&] {
            m_install.SettleWorkers();
            return versions->count() > 0;
        }));
        versions->setCurrentIndex(versions->findText(QStringLiteral("tavrin-demo")));
        QObject::connect(m_main.get(), &MainWindow::LaunchStepsFinished, m_main.get(),
                         [this] { ++m_launched; });
        QObject::connect(m_main.get(), &MainWindow::LaunchStoppedByLogin, m_main.get(),
                         [this](const QString& status) { m_stoppedWith.push_back(status); });
        QObject::connect(m_main.get(), &MainWindow::GameEnded, m_main.get(),
                         [this](bool crashDialog) { m_ended.push_back(crashDialog); });
    }

    // Picks a kind in the choice, as the player does.
    void ChooseKind(KindIndex index) {
        auto* kinds = m_main->findChild<QComboBox*>(QStringLiteral("组合框_账号类型"));
        kinds->setCurrentIndex(index);
        emit kinds->activated(index);
    }

    template <typename T>
    T* Control(const char* name) {
        T* control = m_main->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void Screenshot(QWidget* widget, const std::string& name) {
        std::filesystem::create_directories(ScreenshotDirectory());
        EXPECT_TRUE(widget->grab().toImage().save(
            QString::fromStdString(ScreenshotDirectory() + "/" + name)));
    }

    std::string LaunchLog() const { return ReadFile(m_install.GameDirectory() + "/Mireltlog.log"); }
    // What reached the fake's login services: the skin's profile asked of the session server
    // beside each launch does not count.
    std::string LoginRequests() const {
        std::string requests;
        for (const QString& line : QString::fromStdString(ReadFile(m_record.File("requests.log")))
                                       .split('\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QStringLiteral("GET /session/"))) {
                requests += line.toStdString() + "\n";
            }
        }
        return requests;
    }
    int TokenPolls() const {
        const std::string log = ReadFile(m_record.File("requests.log"));
        int polls = 0;
        for (std::size_t at = log.find("POST /consumers/oauth2/v2.0/token");
             at != std::string::npos; at = log.find("POST /consumers/oauth2/v2.0/token", at + 1)) {
            ++polls;
        }
        return polls;
    }

    static void ExpectNoToken(const std::string& where, const std::string& text) {
        for (const char* piece : kTokenPieces) {
            EXPECT_EQ(text.find(piece), std::string::npos) << piece << " in " << where;
        }
    }

    Installation m_install;
    TestTempDir m_record;
    std::unique_ptr<TestServer> m_services;
    std::unique_ptr<MainWindow> m_main;
    int m_launched = 0;
    std::vector<QString> m_stoppedWith;
    std::vector<bool> m_ended;
};

TEST_F(AccountKindsTest, OfflinePlayAsksAboutAnUnusualNameAndStartsWithTheOfflineUuid) {
    Open();
    ChooseKind(kOffline);
    EXPECT_EQ(SettingsFile(m_install.SettingsPath()).ReadSetting("AccountKind"), "offline");
    // One box, "玩家名", and no password box.
    EXPECT_TRUE(Control<QLineEdit>("编辑框_玩家名")->isVisible());
    EXPECT_EQ(Control<QLabel>("标签_玩家名")->text(), QStringLiteral("玩家名"));
    EXPECT_FALSE(Control<QLineEdit>("编辑框_密码")->isVisible());
    EXPECT_FALSE(Control<QLineEdit>("编辑框_邮箱")->isVisible());

    auto* name = Control<QLineEdit>("编辑框_玩家名");
    const auto type = [&](const QString& text) {
        name->setText(text);
        emit name->textEdited(text);
    };

    // No name: refused, with the notice.
    type(QString());
    m_main->OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return !m_stoppedWith.empty(); }));
    EXPECT_EQ(m_stoppedWith.back(), QString::fromUtf8(kOfflineNameEmptyText));
    for (QMessageBox* box : m_main->findChildren<QMessageBox*>()) {
        box->close();
    }

    // A name outside the rule: the question states the rule; the player declines.
    type(QStringLiteral("ab"));
    m_main->OnLaunchClicked();
    QMessageBox* question = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        question = m_main->findChild<QMessageBox*>(QStringLiteral("对话框_玩家名"));
        return question != nullptr && question->isVisible();
    }));
    EXPECT_TRUE(question->text().contains(QString::fromUtf8(kOfflineNameRuleText)));
    question->button(QMessageBox::No)->click();
    ASSERT_TRUE(WaitFor([&] { return !m_main->LaunchRunning(); }));
    EXPECT_EQ(m_launched, 0);
    EXPECT_EQ(m_install.Globals().Process().ProcessId(), 0);

    // "Steve": the game dresses him as its UUID selects, Alex, and so does the head.
    bool headShown = false;
    QObject::connect(m_main->Accounts(), &AccountBox::HeadShown, m_main.get(),
                     [&] { headShown = true; });
    type(QStringLiteral("Steve"));
    ASSERT_TRUE(WaitFor([&] { return headShown; }));
    const QImage alex = DecodePicture(DefaultHeadPicture(DefaultSkin::Alex), "JPEG")
                            .scaled(112, 112, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(
        Control<QLabel>("图片框EX1")->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
        alex);
    Screenshot(m_main.get(), "main_window_offline.png");

    m_main->OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return m_launched == 1; }, 60000));
    ASSERT_TRUE(WaitFor(
        [&] { return LaunchLog().find("Tavrin demo game finished") != std::string::npos; }, 30000))
        << LaunchLog();
    const std::string log = LaunchLog();
    for (const std::string& expected :
         {std::string("player: Steve\r\n"), std::string("uuid: ") + kOfflineSteveUuid + "\r\n",
          std::string("access token: given, 32 characters"), std::string("user type: mojang")}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
    EXPECT_EQ(OfflinePlayerUuid("Steve"), kOfflineSteveUuid);
    EXPECT_EQ(SettingsFile(m_install.SettingsPath()).ReadSetting("OfflinePlayerName"), "Steve");
    // The fake Microsoft services heard nothing of it.
    EXPECT_EQ(ReadFile(m_record.File("requests.log")), "");
}

TEST_F(AccountKindsTest, MicrosoftLaunchThroughTheDialogThenWithoutRequestsThenSignedOut) {
    Open();
    ChooseKind(kMicrosoft);
    auto* player = Control<QLabel>("标签_微软玩家");
    auto* button = Control<QPushButton>("按钮_微软登录");
    EXPECT_EQ(player->text(), QStringLiteral("尚未登录"));
    EXPECT_EQ(button->text(), QStringLiteral("登录"));
    EXPECT_FALSE(Control<QLineEdit>("编辑框_密码")->isVisible());

    // Without a stored account the launch opens the dialog first.
    m_main->OnLaunchClicked();
    MicrosoftLoginDialog* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = m_main->Accounts()->OpenDialog();
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("微软账号登录"));
    auto* code = dialog->findChild<QPushButton*>(QStringLiteral("按钮_代码"));
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->text().startsWith(QStringLiteral("ABCD-"))) << code->text().toStdString();
    code->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code->text());
    dialog->findChild<QPushButton*>(QStringLiteral("按钮_网址"))->click();
    ASSERT_FALSE(m_install.opened.empty());
    EXPECT_EQ(m_install.opened.back(), "https://www.microsoft.com/link");
    const QLabel* qr = dialog->findChild<QLabel*>(QStringLiteral("图片框_二维码"));
    ASSERT_NE(qr, nullptr);
    EXPECT_FALSE(qr->pixmap().isNull());
    EXPECT_EQ(qr->toolTip(), QStringLiteral("https://www.microsoft.com/link?otc=") + code->text());
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("标签_倒计时"))
                    ->text()
                    .startsWith(QStringLiteral("代码将在 1")));
    Screenshot(dialog, "microsoft_login_dialog.png");

    // The fake answers pending once, then the tokens; the dialog closes and the game starts.
    ASSERT_TRUE(WaitFor([&] { return m_launched == 1; }, 60000));
    EXPECT_TRUE(WaitFor([&] { return m_main->Accounts()->OpenDialog() == nullptr; }));
    ASSERT_TRUE(WaitFor(
        [&] { return LaunchLog().find("Tavrin demo game finished") != std::string::npos; }, 30000))
        << LaunchLog();
    std::string log = LaunchLog();
    for (const std::string& expected :
         {std::string("player: MsPlayer\r\n"), std::string("uuid: ") + kMsPlayerUuid + "\r\n",
          std::string("user type: msa\r\n"), std::string("access token: given")}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
    EXPECT_EQ(player->text(), QStringLiteral("MsPlayer"));
    EXPECT_EQ(button->text(), QStringLiteral("退出"));
    Screenshot(m_main.get(), "main_window_microsoft.png");
    ExpectNoToken("launch log", log);
    ExpectNoToken("settings", ReadFile(m_install.SettingsPath()));

    // Launched again, into a game that prints its token and crashes: the stored token is
    // used without a request, and no token reaches the log, the output window or the crash
    // dialog.
    const std::string requests = LoginRequests();
    Configure("ok", FakeJavaPath(), "-Dfake.lines=5 -Dfake.crash=1");
    m_main->OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return m_launched == 2; }, 60000));
    ASSERT_TRUE(WaitFor([&] { return m_ended.size() == 2; }, 20000));
    EXPECT_EQ(LoginRequests(), requests);
    ASSERT_TRUE(m_ended[1]);
    CrashDialog* crash = m_main->OpenCrashDialog();
    ASSERT_NE(crash, nullptr);
    const QString tail =
        crash->findChild<QPlainTextEdit*>(QStringLiteral("编辑框_最后输出"))->toPlainText();
    EXPECT_TRUE(tail.contains(QStringLiteral("Session ID is token:********:")))
        << tail.toStdString();
    ExpectNoToken("crash dialog", tail.toStdString());
    std::string shown;
    for (const std::string& line : m_install.Context().services.gameOutput()->Since(0, 0).lines) {
        shown += line + "\n";
    }
    EXPECT_NE(shown.find("line 5"), std::string::npos);
    ExpectNoToken("output window", shown);
    ExpectNoToken("launch log", LaunchLog());
    ExpectNoToken("settings", ReadFile(m_install.SettingsPath()));

    // "退出" removes the account's tokens from the store.
    SecretStore store;
    ASSERT_TRUE(StoredMinecraftSession(store).has_value());
    button->click();
    ASSERT_TRUE(WaitFor([&] { return player->text() == QStringLiteral("尚未登录"); }));
    EXPECT_EQ(button->text(), QStringLiteral("登录"));
    EXPECT_FALSE(StoredMinecraftSession(store).has_value());
    for (const char* entry : {kMicrosoftRefreshEntry, kMicrosoftSessionEntry}) {
        auto kept = store.Lookup(kMicrosoftSecretService, entry);
        ASSERT_TRUE(kept.Ok());
        EXPECT_FALSE(kept.Value().has_value()) << entry;
    }
}

TEST_F(AccountKindsTest, CancelStopsPollingAtOnce) {
    Configure("waiting", TAVRIN_DEMO_JAVA, "");
    Open();
    ChooseKind(kMicrosoft);
    auto* button = Control<QPushButton>("按钮_微软登录");
    button->click();
    MicrosoftLoginDialog* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        dialog = m_main->Accounts()->OpenDialog();
        return dialog != nullptr;
    }));
    EXPECT_FALSE(button->isEnabled());
    // The fake has answered "pending" at least once: the login is polling.
    ASSERT_TRUE(WaitFor([&] { return TokenPolls() >= 1; }));
    dialog->findChild<QPushButton*>(QStringLiteral("按钮_取消"))->click();

    // The login's worker ends long before the code would expire, nothing is told, and the
    // fake sees no further poll.
    ASSERT_TRUE(WaitFor([&] { return button->isEnabled(); }, 5000));
    const int polls = TokenPolls();
    EXPECT_EQ(m_main->Accounts()->OpenDialog(), nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("登录"));
    EXPECT_EQ(Control<QLabel>("标签_微软玩家")->text(), QStringLiteral("尚未登录"));
    EXPECT_TRUE(m_main->findChildren<QMessageBox*>().isEmpty());
    // The fake's interval is one second: a poll still running would come within it.
    EXPECT_FALSE(WaitFor([&] { return TokenPolls() > polls; }, 2500));
    SecretStore store;
    EXPECT_FALSE(StoredMinecraftSession(store).has_value());
}

TEST_F(AccountKindsTest, WithoutAClientIdTheMicrosoftKindSaysWhatToSet) {
    if (!BuiltInMicrosoftClientId().empty()) {
        GTEST_SKIP() << "this build has a Microsoft application id of its own";
    }
    Configure("", TAVRIN_DEMO_JAVA, "");
    Open();
    ChooseKind(kMicrosoft);
    EXPECT_EQ(Control<QLabel>("标签_微软玩家")->text(), QStringLiteral("这个版本没有微软应用 ID"));
    m_main->OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return !m_stoppedWith.empty(); }));
    EXPECT_TRUE(m_stoppedWith.back().contains(QStringLiteral("MicrosoftClientId")));
    EXPECT_EQ(m_main->Accounts()->OpenDialog(), nullptr);
    EXPECT_EQ(ReadFile(m_record.File("requests.log")), "");
}

}  // namespace
}  // namespace tavrin::test
