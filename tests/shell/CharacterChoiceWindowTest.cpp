// The main window with a third-party account service (tests/support/yggdrasil_service.py):
// the service's name and the account label, the character question before a launch (chosen
// and cancelled), and the launch of the demo game on the real JVM with the stand-in agent
// beside the program. Runs under tests/shell/with-xvfb.sh.

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "ShellTestSupport.h"
#include "launch/JarBuilder.h"
#include "settings/SettingsFile.h"
#include "shell/MainWindow.h"
#include "support/TestServer.h"

namespace tavrin::test {
namespace {

constexpr const char* kBobId = "b0b00000000000000000000000000002";
// SHA-256 of "refreshed-Bob", the token the refresh gives Bob.
constexpr const char* kRefreshedBobHash =
    "cc02c522a219627f91141c14db98260339ff80b3e1e8e355967bdd88a81764e4";

// Each test gets its own installation, a recording account service run from the Python script, the
// demo game copied into the game directory, and an agent jar built in the program directory.
class CharacterChoiceWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window needs an X display, which with-xvfb.sh provides.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
        // The record directory is made before the service starts, since its path is handed to the
        // service with --record.
        std::filesystem::create_directories(m_serviceDir.Path() / "record");
        m_skins = std::make_unique<TestServer>(
            TestServerOptions{.script = "yggdrasil_service.py",
                              .extraArgs = {"--record", m_serviceDir.File("record")}});
        ASSERT_TRUE(m_skins->Ok());
        // A recursive copy, so the demo game's subdirectories come along too.
        std::filesystem::copy(TAVRIN_DEMO_GAME_DIR, m_install.GameDirectory(),
                              std::filesystem::copy_options::recursive);
        std::ifstream in(TAVRIN_TEST_AGENT_CLASS, std::ios::binary);
        std::ostringstream premain;
        premain << in.rdbuf();
        // The manifest uses CRLF line ends and ends with a blank line, as the jar manifest format
        // asks; Premain-Class names the class whose bytes were just read from
        // TAVRIN_TEST_AGENT_CLASS.
        ASSERT_TRUE(::tavrin::testing::MakeJar(
            m_install.ProgramDirectory() + "/authlib-injector-1.2.5.jar",
            {{"META-INF/MANIFEST.MF",
              "Manifest-Version: 1.0\r\nImplementation-Title: authlib-injector\r\n"
              "Premain-Class: tavrin.testagent.Premain\r\n\r\n"},
             {"tavrin/testagent/Premain.class", premain.str()}}));
    }

    // The game process is killed first, then the window is destroyed.
    void TearDown() override {
        m_install.Globals().Process().Kill();
        m_main.reset();
    }

    // Opens the main window over the service at `path` and waits for its versions and the
    // service's name.
    void Open(const std::string& path) {
        // The settings are written before the window is made, so the window built next starts from
        // them.
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"AccountService", m_skins->Url(path)},
                 {"JavaPath", TAVRIN_DEMO_JAVA},
                 {"Memory", "256"}}) {
            ASSERT_TRUE(File().WriteSetting(key, value).Ok()) << key;
        }
        m_main = std::make_unique<MainWindow>(m_install.Context());
        bool serviceShown = false;
        QObject::connect(m_main.get(), &MainWindow::AccountServiceShown, m_main.get(),
                         [&] { serviceShown = true; });
        m_main->show();
        auto* versions = m_main->findChild<QComboBox*>(QStringLiteral("组合框_版本"));
        // SettleWorkers runs on each poll, and the wait ends only when the version list is filled
        // and the service's name has been shown.
        ASSERT_TRUE(WaitFor([&] {
            m_install.SettleWorkers();
            return versions->count() > 0 && serviceShown;
        }));
        // The demo game's version is picked by its text in the list.
        versions->setCurrentIndex(versions->findText(QStringLiteral("tavrin-demo")));
        // These flags are set from the window's signals and read by the tests afterwards.
        QObject::connect(m_main.get(), &MainWindow::LaunchStepsFinished, m_main.get(),
                         [this] { m_finished = true; });
        QObject::connect(m_main.get(), &MainWindow::CharacterChoiceCancelled, m_main.get(),
                         [this] { m_cancelled = true; });
    }

    // Presses the launch button for `user` and waits for the character question.
    QInputDialog* LaunchUntilTheQuestion(const char* user) {
        m_main->findChild<QLineEdit*>(QStringLiteral("编辑框_邮箱"))->setText(user);
        m_main->findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))
            ->setText(QStringLiteral("secret pw"));
        // The handler is called directly rather than through a click on the button.
        m_main->OnLaunchClicked();
        QInputDialog* dialog = nullptr;
        // The wait's result is not checked here; the dialog may be null, and the callers assert on
        // it.
        WaitFor([&] {
            dialog = m_main->findChild<QInputDialog*>(QStringLiteral("对话框_选择角色"));
            return dialog != nullptr && dialog->isVisible();
        });
        return dialog;
    }

    // A new SettingsFile on each call, so every read sees what is on disk at that moment.
    SettingsFile File() const { return SettingsFile(m_install.SettingsPath()); }
    std::string Log() const { return ReadFile(m_install.GameDirectory() + "/Mireltlog.log"); }

    Installation m_install;
    TestTempDir m_serviceDir;
    std::unique_ptr<TestServer> m_skins;
    std::unique_ptr<MainWindow> m_main;
    bool m_finished = false;
    bool m_cancelled = false;
};

TEST_F(CharacterChoiceWindow, ChosenCharacterPlaysWithTheAgent) {
    // An empty path puts the service at its root.
    Open("");
    EXPECT_EQ(m_main->findChild<QLabel*>(QStringLiteral("标签_皮肤站"))->text(),
              QStringLiteral("测试皮肤站"));
    // The service takes character names too: the box is the account's, not only an e-mail's.
    EXPECT_EQ(m_main->findChild<QLabel*>(QStringLiteral("标签1"))->text(), QStringLiteral("账号"));

    QInputDialog* dialog = LaunchUntilTheQuestion("several@example.com");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择角色"));
    EXPECT_EQ(dialog->comboBoxItems(),
              (QStringList{QStringLiteral("Alice"), QStringLiteral("Bob")}));
    // The launch stays running while the question is open.
    EXPECT_TRUE(m_main->LaunchRunning());
    dialog->setTextValue(QStringLiteral("Bob"));
    dialog->accept();
    // The long timeout leaves room for the real JVM to start and run the game.
    ASSERT_TRUE(WaitFor([&] { return m_finished; }, 60000));
    // The lines below come while the game runs: wait for its last one.
    ASSERT_TRUE(WaitFor(
        [&] { return Log().find("Tavrin demo game finished") != std::string::npos; }, 30000))
        << Log();
    const std::string log = Log();
    // The agent root is matched with its trailing CRLF, so the whole root line must equal the
    // service's URL and not merely begin with it.
    for (const std::string& expected :
         std::vector<std::string>{"player: Bob", std::string("uuid: ") + kBobId,
                                  "agent: root=" + m_skins->Url("/api/yggdrasil") + "\r\n",
                                  std::string("agent: token sha256=") + kRefreshedBobHash,
                                  "agent: metadata={\"meta\": {\"serverName\": \"测试皮肤站\""}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
    // Neither the password nor either token may appear in the log in plain.
    for (const char* secret : {"secret pw", "token-several", "refreshed-Bob"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    // The chosen character and the service's root are saved to the settings.
    EXPECT_EQ(File().ReadSetting("AccountProfile"), kBobId);
    EXPECT_EQ(File().ReadSetting("AccountServiceRoot"), m_skins->Url("/api/yggdrasil"));
}

TEST_F(CharacterChoiceWindow, CancellingTheQuestionStopsTheLaunch) {
    // Under this path the service gives another name, and the label asks for an e-mail rather than
    // an account.
    Open("/site/absolute");
    EXPECT_EQ(m_main->findChild<QLabel*>(QStringLiteral("标签_皮肤站"))->text(),
              QStringLiteral("Mail Skins"));
    EXPECT_EQ(m_main->findChild<QLabel*>(QStringLiteral("标签1"))->text(), QStringLiteral("邮箱"));
    QInputDialog* dialog = LaunchUntilTheQuestion("several@example.com");
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(WaitFor([&] {
        m_install.SettleWorkers();
        return m_cancelled;
    }));
    EXPECT_FALSE(m_main->LaunchRunning());
    EXPECT_FALSE(m_finished);
    // A process id of 0 means no game was started; no log, no player name and no saved profile
    // confirm that the launch stopped.
    EXPECT_EQ(m_install.Globals().Process().ProcessId(), 0);
    EXPECT_FALSE(std::filesystem::exists(m_install.GameDirectory() + "/Mireltlog.log"));
    EXPECT_EQ(m_install.Globals().SessionValues().playerName, "");
    EXPECT_EQ(File().ReadSetting("AccountProfile"), "");
}

}  // namespace
}  // namespace tavrin::test
