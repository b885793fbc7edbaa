// One launch from the main window, end to end: the demo game of the build in a copy of its
// game directory, the local account and session services of tests/support, a real X server
// (the game's window gets its title) and a real secret store (the remembered password).
// Runs under tests/shell/with-xvfb.sh and tests/support/with-secret-service.sh.

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ShellTestSupport.h"
#include "common/Sha1.h"
#include "platform/GameWindow.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsFile.h"
#include "shell/InstallWindow.h"
#include "shell/MainWindow.h"
#include "shell/SettingsWindow.h"
#include "shell/WindowEffects.h"
#include "support/TestServer.h"

namespace tavrin::test {
namespace {

// The uuid the account service gives the player "Steve".
constexpr const char* kSteveUuid = "0123456789abcdef0123456789abcdef";

// A 64 x 32 skin whose face is pure red and whose hat layer is empty.
QByteArray RedFacedSkin() {
    QImage skin(64, 32, QImage::Format_ARGB32);
    skin.fill(Qt::transparent);
    for (int y = 8; y < 16; ++y) {
        for (int x = 8; x < 16; ++x) {
            skin.setPixel(x, y, qRgb(220, 20, 20));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    skin.save(&buffer, "PNG");
    return bytes;
}

// The text of the one message box over `window`, which is then closed.
QString CloseNoticeText(QWidget& window) {
    const QList<QMessageBox*> boxes = window.findChildren<QMessageBox*>();
    if (boxes.size() != 1) {
        ADD_FAILURE() << boxes.size() << " message boxes";
        return {};
    }
    const QString text = boxes[0]->text();
    boxes[0]->close();
    delete boxes[0];
    return text;
}

// Writes each setting into the installation's settings file.
void WriteSettings(const SettingsFile& file,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [key, value] : values) {
        ASSERT_TRUE(file.WriteSetting(key, value).Ok()) << key;
    }
}

// Shows `main`, waits until its list holds `versionCount` versions and types an account's
// e-mail and password; returns the version list.
QComboBox* ShowReadyToLaunch(MainWindow& main, Installation& install, int versionCount) {
    main.show();
    auto* versions = main.findChild<QComboBox*>(QStringLiteral("组合框_版本"));
    EXPECT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return versions->count() == versionCount;
    }));
    main.findChild<QLineEdit*>(QStringLiteral("编辑框_邮箱"))
        ->setText(QStringLiteral("profile@example.com"));
    main.findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))->setText(QStringLiteral("pw"));
    return versions;
}

struct ShownTitle {
    QString title;
    qint64 atMs;
};

TEST(LaunchFromMainWindow, LogsInShowsTheTitlesStartsTheGameDrawsTheHeadAndKeepsTheTitle) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
    Installation install;
    std::filesystem::copy(TAVRIN_DEMO_GAME_DIR, install.GameDirectory(),
                          std::filesystem::copy_options::recursive);

    TestTempDir serviceDir;
    TestServer accounts(
        {.script = "account_service.py", .extraArgs = {"--record", serviceDir.Path().string()}});
    ASSERT_TRUE(accounts.Ok());
    TestTempDir sessionRoot;
    TestServer sessions({.root = sessionRoot.Path().string()});
    ASSERT_TRUE(sessions.Ok());
    // The profile names the skin by its address on the same server.
    const QByteArray textures = QByteArray("{\"textures\":{\"SKIN\":{\"url\":\"") +
                                QByteArray::fromStdString(sessions.Url("/skin.png")) + "\"}}}";
    WriteFile(sessionRoot.File(std::string("session/minecraft/profile/") + kSteveUuid),
              "{\"id\":\"" + std::string(kSteveUuid) +
                  "\",\"name\":\"Steve\",\"properties\":[{\"name\":\"textures\",\"value\":\"" +
                  textures.toBase64().toStdString() + "\"}]}");
    WriteFile(sessionRoot.File("skin.png"), RedFacedSkin().toStdString());

    const SettingsFile file(install.SettingsPath());
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"AuthServer", accounts.Url("")},
             {"SessionServer", sessions.Url("")},
             {"JavaPath", TAVRIN_DEMO_JAVA},
             {"Memory", "256"},
             // The window stays far longer than the test needs: the test ends the game.
             {"Jvm", "-Dtavrin.demo.window=90"},
             {"GameTitle", "我的世界 Tavrin"},
             {"High", "480"},
             {"Wide", "854"},
             {"AutoJoin", "mc.example.org:25570"},
         }) {
        ASSERT_TRUE(file.WriteSetting(key, value).Ok()) << key;
    }

    auto main = std::make_unique<MainWindow>(install.Context());
    main->show();
    auto* versions = main->findChild<QComboBox*>(QStringLiteral("组合框_版本"));
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return versions->count() == 5;
    }));
    versions->setCurrentIndex(versions->findText(QStringLiteral("tavrin-demo")));
    ASSERT_EQ(versions->currentText(), QStringLiteral("tavrin-demo"));
    main->findChild<QLineEdit*>(QStringLiteral("编辑框_邮箱"))
        ->setText(QStringLiteral("profile@example.com"));
    main->findChild<QLineEdit*>(QStringLiteral("编辑框_密码"))
        ->setText(QStringLiteral("pass \"word\""));

    std::vector<ShownTitle> titles;
    QElapsedTimer clock;
    QObject::connect(main.get(), &MainWindow::FrameTitleShown, main.get(),
                     [&](const QString& title) {
                         titles.push_back({title, clock.elapsed()});
                     });
    bool finished = false;
    QObject::connect(main.get(), &MainWindow::LaunchStepsFinished, main.get(),
                     [&] { finished = true; });
    clock.start();
    main->OnLaunchClicked();
    EXPECT_TRUE(main->LaunchRunning());
    main->OnLaunchClicked();  // a second press while the launch runs is ignored
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));

    const QString caption = QStringLiteral("Tavrin Launcher 1.9.1");
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[0].title, caption + QStringLiteral(" - Steve已登录"));
    EXPECT_EQ(titles[1].title, caption + QStringLiteral(" - 正在解压Native"));
    EXPECT_EQ(titles[2].title, caption + QStringLiteral(" - 正在启动游戏"));
    EXPECT_EQ(titles[3].title, caption);
    // Each status title stays up at least for its wait.
    EXPECT_GE(titles[1].atMs - titles[0].atMs, 1000);
    EXPECT_GE(titles[2].atMs - titles[1].atMs, 1000);
    EXPECT_GE(titles[3].atMs - titles[2].atMs, 2000);
    EXPECT_EQ(main->windowTitle(), caption);
    EXPECT_EQ(ReadFile(serviceDir.File("last-password")), "pass \"word\"");

    // The game got the window's values.
    const int gamePid = install.Globals().Process().ProcessId();
    ASSERT_GT(gamePid, 0);
    const std::string log = install.GameDirectory() + "/Mireltlog.log";
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(log).find("window: shown") != std::string::npos; }, 20000))
        << ReadFile(log);
    const std::string output = ReadFile(log);
    for (const char* expected :
         {"player: Steve", "version: Mirelt", "uuid: 0123456789abcdef0123456789abcdef",
          "window size: 854x480", "server: mc.example.org port 25570", "native library: loaded",
          "library class: loaded"}) {
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    }
    // Exactly one launch: one header line, twenty dashes on each side of the date.
    std::size_t headers = 0;
    for (const QString& line : QString::fromStdString(output).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QString(20, '-')) && line.endsWith(QString(20, '-'))) {
            ++headers;
        }
    }
    EXPECT_EQ(headers, 1u);

    // The head drawn from the served skin: red in the middle of the face.
    auto* avatar = main->findChild<QLabel*>(QStringLiteral("图片框EX1"));
    ASSERT_TRUE(WaitFor(
        [&] {
            const QImage head = avatar->pixmap().toImage();
            return !head.isNull() && qRed(head.pixel(56, 56)) > 200 &&
                   qGreen(head.pixel(56, 56)) < 60;
        },
        20000));
    EXPECT_EQ(file.ReadSetting("PlayerName"), "Steve");

    // The game's window carries the chosen title while it runs.
    WindowDisplay display;
    ASSERT_TRUE(display.IsOpen());
    ASSERT_TRUE(WaitFor(
        [&] {
            const WindowHandle window = display.FindProcessWindow(gamePid, 50);
            return window != 0 && display.ReadWindowTitles(window).utf8Name == "我的世界 Tavrin";
        },
        20000));

    // Closing saves; the password goes to the secret store, not into the file, and the next
    // start shows it again.
    main->OnCloseClicked();
    EXPECT_EQ(install.endProgramCalls, 1);
    EXPECT_EQ(file.ReadSetting("Password"), ScramblePassword("", DefaultPasswordKey()));
    EXPECT_EQ(file.ReadSetting("User"), "profile@example.com");
    main.reset();
    MainWindow again(install.Context());
    auto* password = again.findChild<QLineEdit*>(QStringLiteral("编辑框_密码"));
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return !password->text().isEmpty();
    }));
    EXPECT_EQ(password->text(), QStringLiteral("pass \"word\""));
    // Closing the launcher left the game running.
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(gamePid)));
    install.Globals().Process().Kill();
}

TEST(LaunchFromMainWindow, StartsTheModernDemoAndShowsWhyABrokenVersionDoesNot) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
    Installation install;
    std::filesystem::copy(TAVRIN_DEMO_GAME_DIR, install.GameDirectory(),
                          std::filesystem::copy_options::recursive);
    // A version whose parent is not installed sits beside the demo versions.
    WriteFile(install.GameDirectory() + "/versions/broken/broken.json",
              R"({"inheritsFrom":"gone","arguments":{"jvm":[]}})");
    TestTempDir serviceDir;
    TestServer accounts(
        {.script = "account_service.py", .extraArgs = {"--record", serviceDir.Path().string()}});
    ASSERT_TRUE(accounts.Ok());
    WriteSettings(SettingsFile(install.SettingsPath()), {{"AuthServer", accounts.Url("")},
                                                         {"JavaPath", TAVRIN_DEMO_JAVA},
                                                         {"Memory", "256"},
                                                         {"AutoJoin", "mc.example.org:25570"}});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    MainWindow main(install.Context());
    QComboBox* versions = ShowReadyToLaunch(main, install, 6);
    ASSERT_EQ(versions->count(), 6);
    bool finished = false;
    QObject::connect(&main, &MainWindow::LaunchStepsFinished, &main, [&] { finished = true; });

    // The broken version: a message box says why, and nothing starts.
    versions->setCurrentIndex(versions->findText(QStringLiteral("broken")));
    main.OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 30000));
    const QString notice = CloseNoticeText(main);
    EXPECT_TRUE(notice.startsWith(QString::fromUtf8(MainWindow::kLaunchFailed)))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("inherits from \"gone\", which is not installed")))
        << notice.toStdString();
    EXPECT_EQ(install.Globals().Process().ProcessId(), 0);
    EXPECT_FALSE(std::filesystem::exists(install.GameDirectory() + "/Mireltlog.log"));

    // The modern demo: module path, classifier natives, quick play.
    finished = false;
    versions->setCurrentIndex(versions->findText(QStringLiteral("tavrin-modern")));
    main.OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));
    ASSERT_GT(install.Globals().Process().ProcessId(), 0);
    const std::string log = install.GameDirectory() + "/Mireltlog.log";
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFile(log).find("Tavrin demo game finished") != std::string::npos; },
        30000))
        << ReadFile(log);
    const std::string output = ReadFile(log);
    for (const char* expected :
         {"bootstrap module: tavrin.demo.boot", "player: Steve", "version: tavrin-modern",
          "quick play: mc.example.org:25570", "natives resource: natives-linux resource",
          "native library: loaded", "library class: loaded"}) {
        EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
    }
}

TEST(LaunchFromMainWindow, RunsAVersionOnARuntimeThatCanRunItOrSaysWhichItNeeds) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
    Installation install;
    std::filesystem::copy(TAVRIN_DEMO_GAME_DIR, install.GameDirectory(),
                          std::filesystem::copy_options::recursive);
    WriteFile(install.GameDirectory() + "/versions/needs-99/needs-99.json",
              R"({"inheritsFrom":"tavrin-modern","javaVersion":{"majorVersion":99}})");
    // The player selected a Java 8 (its release file says so; it cannot run anything), and a
    // server pack put the machine's Java 17 beside the program.
    const std::string fake8 = install.ProgramDirectory() + "/old-java/bin/java";
    WriteFile(install.ProgramDirectory() + "/old-java/release", "JAVA_VERSION=\"1.8.0_202\"\n");
    WriteFile(fake8, "#!/bin/sh\nexit 1\n");
    std::filesystem::permissions(fake8, std::filesystem::perms::owner_all);
    const std::filesystem::path java17 =
        std::filesystem::canonical(TAVRIN_DEMO_JAVA).parent_path().parent_path();
    std::filesystem::create_directory_symlink(java17, install.ProgramDirectory() + "/jre");
    const std::string bundled = install.ProgramDirectory() + "/jre/bin/java";

    TestTempDir serviceDir;
    TestServer accounts(
        {.script = "account_service.py", .extraArgs = {"--record", serviceDir.Path().string()}});
    ASSERT_TRUE(accounts.Ok());
    const SettingsFile file(install.SettingsPath());
    WriteSettings(file, {{"AuthServer", accounts.Url("")}, {"JavaPath", fake8}, {"Memory", "256"}});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    MainWindow main(install.Context());
    QComboBox* versions = ShowReadyToLaunch(main, install, 6);
    ASSERT_EQ(versions->count(), 6);
    std::vector<QString> titles;
    QObject::connect(&main, &MainWindow::FrameTitleShown, &main,
                     [&](const QString& title) { titles.push_back(title); });
    bool finished = false;
    QObject::connect(&main, &MainWindow::LaunchStepsFinished, &main, [&] { finished = true; });

    versions->setCurrentIndex(versions->findText(QStringLiteral("tavrin-modern")));
    main.OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));
    const QString caption = QStringLiteral("Tavrin Launcher 1.9.1");
    ASSERT_EQ(titles.size(), 5u);
    EXPECT_EQ(titles[1], caption + QStringLiteral(" - 已改用 Java 17 启动：") +
                             QString::fromStdString(bundled));
    EXPECT_EQ(titles[2], caption + QStringLiteral(" - 正在解压Native"));
    const std::string log = install.GameDirectory() + "/Mireltlog.log";
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFile(log).find("Tavrin demo game finished") != std::string::npos; },
        30000))
        << ReadFile(log);
    EXPECT_EQ(file.ReadSetting("JavaPath"), fake8) << "the settings stay as they are";

    // No runtime on this machine is new enough: a notice names the version needed.
    finished = false;
    versions->setCurrentIndex(versions->findText(QStringLiteral("needs-99")));
    main.OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 30000));
    const QString notice = CloseNoticeText(main);
    EXPECT_TRUE(notice.contains(QStringLiteral("此版本需要 Java 99 或更高版本")))
        << notice.toStdString();
}

// The window's launch fetches a version's missing files first, showing the step in the title
// strip: a library the server lacks stops the launch with a notice naming it; once served it is
// fetched and the game starts with it; a complete version asks the server for nothing.
TEST(LaunchFromMainWindow, FetchesAMissingLibraryFirstOrSaysWhichCannotBeHad) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
    Installation install;
    std::filesystem::copy(TAVRIN_DEMO_GAME_DIR, install.GameDirectory(),
                          std::filesystem::copy_options::recursive);
    const std::string library = "tavrin/demo/greeting/1.0/greeting-1.0.jar";
    const std::string installed = install.GameDirectory() + "/libraries/" + library;
    const std::string jar = ReadFile(installed);
    ASSERT_FALSE(jar.empty());
    std::filesystem::remove(installed);

    TestTempDir served;
    TestTempDir logs;
    TestServer files({.root = served.Path().string(),
                      .script = "download_server.py",
                      .extraArgs = {"--log", (logs.Path() / "requests.log").string()}});
    ASSERT_TRUE(files.Ok());
    TestTempDir serviceDir;
    TestServer accounts(
        {.script = "account_service.py", .extraArgs = {"--record", serviceDir.Path().string()}});
    ASSERT_TRUE(accounts.Ok());
    WriteSettings(SettingsFile(install.SettingsPath()),
                  {{"AuthServer", accounts.Url("")},
                   {"JavaPath", TAVRIN_DEMO_JAVA},
                   {"Memory", "256"},
                   {"LibrariesServer", files.Url("/libraries/")}});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    MainWindow main(install.Context());
    QComboBox* versions = ShowReadyToLaunch(main, install, 5);
    ASSERT_EQ(versions->count(), 5);
    versions->setCurrentIndex(versions->findText(QStringLiteral("tavrin-demo")));
    std::vector<QString> titles;
    QObject::connect(&main, &MainWindow::FrameTitleShown, &main,
                     [&](const QString& title) { titles.push_back(title); });
    bool finished = false;
    QObject::connect(&main, &MainWindow::LaunchStepsFinished, &main, [&] { finished = true; });
    const auto requests = [&] { return ReadFile((logs.Path() / "requests.log").string()); };

    // Not served: the notice names the file and how many are missing; nothing starts and
    // nothing is left under the library's name.
    main.OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));
    const QString notice = CloseNoticeText(main);
    EXPECT_TRUE(notice.startsWith(QString::fromUtf8(MainWindow::kLaunchFailed)))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("1 file is missing"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QString::fromStdString(installed))) << notice.toStdString();
    EXPECT_EQ(install.Globals().Process().ProcessId(), 0);
    EXPECT_FALSE(std::filesystem::exists(install.GameDirectory() + "/Mireltlog.log"));
    EXPECT_FALSE(std::filesystem::exists(installed));
    EXPECT_NE(requests().find("/libraries/" + library), std::string::npos) << requests();

    // Served: fetched during the file step, then the game runs with it.
    WriteFile((served.Path() / "libraries" / library).string(), jar);
    finished = false;
    titles.clear();
    main.OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));
    EXPECT_TRUE(main.findChildren<QMessageBox*>().isEmpty());
    EXPECT_EQ(ReadFile(installed), jar);
    const QString caption = QStringLiteral("Tavrin Launcher 1.9.1");
    // After the login's title the file step's, ending with the file done, then the natives.
    const auto natives =
        std::find(titles.begin(), titles.end(), caption + QStringLiteral(" - 正在解压Native"));
    ASSERT_NE(natives, titles.end());
    ASSERT_GE(natives - titles.begin(), 2);
    for (auto title = titles.begin() + 1; title != natives; ++title) {
        EXPECT_TRUE(title->startsWith(caption + QStringLiteral(" - 正在补全文件… ")))
            << title->toStdString();
    }
    EXPECT_EQ(*(natives - 1), caption + QStringLiteral(" - 正在补全文件… 1/1 (100%)"));
    ASSERT_GT(install.Globals().Process().ProcessId(), 0);
    const std::string log = install.GameDirectory() + "/Mireltlog.log";
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFile(log).find("Tavrin demo game finished") != std::string::npos; },
        30000))
        << ReadFile(log);
    EXPECT_NE(ReadFile(log).find("library class: loaded"), std::string::npos) << ReadFile(log);

    // Complete now: the next launch sends the server nothing and shows no file step.
    const std::string asked = requests();
    finished = false;
    titles.clear();
    main.OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));
    EXPECT_EQ(requests(), asked);
    ASSERT_EQ(titles.size(), 4u);
    EXPECT_EQ(titles[1], caption + QStringLiteral(" - 正在解压Native"));
}

// "安装版本" from the settings window against a local copy of the version services: the list
// with its snapshots behind the box, a cancel of an install whose transfer stalls (nothing
// partial left), an install that puts the version and its jar on disk, and the main window's
// list with the new version once the settings window closes.
TEST(InstallFromTheWindow, ListsCancelsInstallsAndTheMainListShowsTheNewVersion) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
    Installation install;
    std::filesystem::copy(TAVRIN_DEMO_GAME_DIR, install.GameDirectory(),
                          std::filesystem::copy_options::recursive);
    TestTempDir served;
    TestTempDir logs;
    TestServer files({.root = served.Path().string(),
                      .script = "download_server.py",
                      .extraArgs = {"--log", (logs.Path() / "requests.log").string()}});
    ASSERT_TRUE(files.Ok());
    const std::string jar =
        ReadFile(install.GameDirectory() + "/versions/tavrin-demo-base/tavrin-demo-base.jar");
    ASSERT_FALSE(jar.empty());
    WriteFile((served.Path() / "client.jar").string(), jar);
    // A version's manifest served at /v/<id>.json, its jar at `jarPath`; its list entry.
    const auto serveVersion = [&](const std::string& id, const std::string& type,
                                  const std::string& jarPath, const std::string& time) {
        const std::string manifest =
            R"({"id":")" + id + R"(","type":")" + type +
            R"(","mainClass":"tavrin.demo.DemoGame","minecraftArguments":"","libraries":[],)"
            R"("downloads":{"client":{"url":")" +
            files.Url(jarPath) + R"(","sha1":")" + Sha1Hex(jar) + R"(","size":)" +
            std::to_string(jar.size()) + "}}}";
        WriteFile((served.Path() / "v" / (id + ".json")).string(), manifest);
        return R"({"id":")" + id + R"(","type":")" + type + R"(","url":")" +
               files.Url("/v/" + id + ".json") + R"(","sha1":")" + Sha1Hex(manifest) +
               R"(","releaseTime":")" + time + R"("})";
    };
    const std::string list =
        R"({"latest":{"release":"1.0-test","snapshot":"1.1-pre"},"versions":[)" +
        serveVersion("1.0-test", "release", "/client.jar", "2024-01-01T00:00:00+00:00") + "," +
        serveVersion("1.1-pre", "snapshot", "/fault/stall/client.jar",
                     "2024-02-01T00:00:00+00:00") +
        "]}";
    WriteFile((served.Path() / "mc/game/version_manifest_v2.json").string(), list);
    WriteSettings(SettingsFile(install.SettingsPath()), {{"VersionListServer", files.Url("/")}});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    MainWindow main(install.Context());
    main.show();
    auto* mainList = main.findChild<QComboBox*>(QStringLiteral("组合框_版本"));
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return mainList->count() == 5;
    }));
    const QString named = mainList->currentText();
    main.OnSettingsClicked();
    SettingsWindow* settings = main.OpenSettingsWindow();
    ASSERT_NE(settings, nullptr);
    settings->OnInstallClicked();
    auto* window = settings->findChild<InstallWindow*>();
    ASSERT_NE(window, nullptr);
    auto* versions = window->findChild<QListWidget*>(QStringLiteral("列表_版本"));
    auto* snapshots = window->findChild<QCheckBox*>(QStringLiteral("复选框_快照"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("标签_状态"));
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("进度条_安装"));
    auto* cancel = window->findChild<QPushButton*>(QStringLiteral("按钮_取消"));
    auto* start = window->findChild<QPushButton*>(QStringLiteral("按钮_安装"));
    ASSERT_TRUE(versions && snapshots && status && bar && cancel && start);
    ASSERT_TRUE(WaitFor([&] { return versions->count() == 1; }));
    EXPECT_EQ(versions->item(0)->text(), QStringLiteral("1.0-test"));
    snapshots->setChecked(true);
    ASSERT_EQ(versions->count(), 2);
    EXPECT_EQ(versions->item(0)->text(), QStringLiteral("1.1-pre"));  // newest first

    // The snapshot's jar stalls half way: "取消" ends the install and leaves nothing partial.
    bool installing = false;
    QObject::connect(window, &InstallWindow::InstallingChanged, window,
                     [&](bool on) { installing = on; });
    versions->setCurrentRow(0);
    start->click();
    ASSERT_TRUE(installing);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(cancel->isEnabled());
    const std::string preFolder = install.GameDirectory() + "/versions/1.1-pre";
    ASSERT_TRUE(WaitFor(
        [&] {
            return ReadFile((logs.Path() / "requests.log").string()).find("/fault/stall/") !=
                   std::string::npos;
        },
        20000));
    cancel->click();
    ASSERT_TRUE(WaitFor([&] { return !installing; }, 20000));
    EXPECT_EQ(status->text(), QString::fromUtf8(kInstallCancelled));
    EXPECT_TRUE(window->findChildren<QMessageBox*>().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(preFolder + "/1.1-pre.jar"));
    if (std::filesystem::exists(preFolder)) {
        for (const auto& entry : std::filesystem::directory_iterator(preFolder)) {
            EXPECT_EQ(entry.path().filename(), "1.1-pre.json") << "left behind";
        }
    }

    // The release installs: its manifest and its jar, the bar full and the line saying so.
    QString installed;
    QObject::connect(window, &InstallWindow::Installed, window,
                     [&](const QString& id) { installed = id; });
    snapshots->setChecked(false);
    versions->setCurrentRow(0);
    start->click();
    ASSERT_TRUE(WaitFor([&] { return !installed.isEmpty(); }, 30000));
    EXPECT_EQ(installed, QStringLiteral("1.0-test"));
    EXPECT_EQ(ReadFile(install.GameDirectory() + "/versions/1.0-test/1.0-test.jar"), jar);
    EXPECT_TRUE(
        std::filesystem::exists(install.GameDirectory() + "/versions/1.0-test/1.0-test.json"));
    EXPECT_EQ(status->text(), QStringLiteral("1.0-test 已安装。"));
    EXPECT_EQ(bar->value(), 100);
    EXPECT_TRUE(window->grab().toImage().save(
        QString::fromStdString(ScreenshotDirectory() + "/install_window.png")));

    // Closed, then the settings: the main list shows the new version, the box keeps its own.
    window->findChild<QPushButton*>(QStringLiteral("关闭"))->click();
    settings->SaveAndCloseSettings();
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return mainList->findText(QStringLiteral("1.0-test")) >= 0;
    }));
    EXPECT_EQ(mainList->currentText(), named);
    // Each installed version once: the list read again replaces the one shown before.
    std::vector<std::string> shown;
    for (int i = 0; i < mainList->count(); ++i) {
        shown.push_back(mainList->itemText(i).toStdString());
    }
    std::vector<std::string> listed;
    for (const auto& entry :
         std::filesystem::directory_iterator(install.GameDirectory() + "/versions")) {
        listed.push_back(entry.path().filename().string());
    }
    std::sort(shown.begin(), shown.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(shown, listed);
}

// A player's first launch: a fresh program folder with the demo versions and a Java beside the
// program, nothing set but the test's service addresses. Typing the account and choosing the
// version is all it takes; Java and heap are chosen by themselves. The box's text is what is
// played, and the version launched last is selected at the next start.
TEST(LaunchFromMainWindow, AFreshFolderLaunchesWhatTheBoxShowsAndRemembersIt) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under with-xvfb.sh";
    Installation install;
    std::filesystem::copy(TAVRIN_DEMO_GAME_DIR, install.GameDirectory(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path java =
        std::filesystem::canonical(TAVRIN_DEMO_JAVA).parent_path().parent_path();
    std::filesystem::create_directory_symlink(java, install.ProgramDirectory() + "/jre");

    TestTempDir serviceDir;
    TestServer accounts(
        {.script = "account_service.py", .extraArgs = {"--record", serviceDir.Path().string()}});
    ASSERT_TRUE(accounts.Ok());
    // The session service knows no skin for the player: 204, as many services answer.
    TestServer sessions(
        {.routes = {{std::string("/session/minecraft/profile/") + kSteveUuid, 204, "", ""}}});
    ASSERT_TRUE(sessions.Ok());
    const SettingsFile file(install.SettingsPath());
    WriteSettings(file, {{"AuthServer", accounts.Url("")}, {"SessionServer", sessions.Url("")}});
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    auto main = std::make_unique<MainWindow>(install.Context());
    QComboBox* versions = ShowReadyToLaunch(*main, install, 5);
    ASSERT_EQ(versions->count(), 5);
    // Selected at start: a version that no other inherits from, never a base.
    EXPECT_TRUE(versions->currentText() == QStringLiteral("tavrin-demo") ||
                versions->currentText() == QStringLiteral("tavrin-modern"))
        << versions->currentText().toStdString();
    bool finished = false;
    QObject::connect(main.get(), &MainWindow::LaunchStepsFinished, main.get(),
                     [&] { finished = true; });

    versions->setCurrentIndex(versions->findText(QStringLiteral("tavrin-demo")));
    main->OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));
    EXPECT_TRUE(main->findChildren<QMessageBox*>().isEmpty());
    ASSERT_GT(install.Globals().Process().ProcessId(), 0);
    const std::string log = install.GameDirectory() + "/Mireltlog.log";
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFile(log).find("Tavrin demo game finished") != std::string::npos; },
        30000))
        << ReadFile(log);
    for (const char* expected :
         {"player: Steve", "demo mode: showcase", "native library: loaded"}) {
        EXPECT_NE(ReadFile(log).find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(file.ReadSetting("LastVersion"), "tavrin-demo");
    EXPECT_EQ(file.ReadSetting("JavaPath"), "") << "the settings stay automatic";
    EXPECT_EQ(file.ReadSetting("Memory"), "");

    // No skin: the player's default head (this uuid's is Steve), not an empty square.
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return file.ReadSetting("PlayerUuid") == kSteveUuid;
    }));
    install.SettleWorkers();
    const QImage head = main->findChild<QLabel*>(QStringLiteral("图片框EX1"))
                            ->pixmap()
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(head.pixel(56, 56)), 255);
    EXPECT_EQ(head, DecodePicture(DefaultHeadPicture(DefaultSkin::Steve))
                        .scaled(112, 112, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32));

    // Typed over the selection: the box shows tavrin-modern while tavrin-demo is selected.
    // The game played, and its natives, are tavrin-modern's.
    finished = false;
    versions->setEditText(QStringLiteral("tavrin-modern"));
    ASSERT_EQ(versions->itemText(versions->currentIndex()), QStringLiteral("tavrin-demo"));
    main->OnLaunchClicked();
    ASSERT_TRUE(WaitFor([&] { return finished; }, 60000));
    EXPECT_TRUE(main->findChildren<QMessageBox*>().isEmpty());
    // The newest launch's lines stand above its header line, above the first launch's.
    const auto newestLaunch = [&log] {
        const std::string text = ReadFile(log);
        return text.substr(0, text.find(std::string(20, '-')));
    };
    ASSERT_TRUE(WaitFor(
        [&] { return newestLaunch().find("Tavrin demo game finished") != std::string::npos; },
        30000))
        << ReadFile(log);
    const std::string modern = newestLaunch();
    EXPECT_NE(modern.find("demo mode: modern"), std::string::npos) << modern;
    EXPECT_NE(modern.find("natives resource: natives-linux resource"), std::string::npos) << modern;
    EXPECT_NE(modern.find("native library: loaded"), std::string::npos) << modern;
    EXPECT_EQ(file.ReadSetting("LastVersion"), "tavrin-modern");

    // The next start selects the version launched last.
    main->OnCloseClicked();
    main.reset();
    MainWindow again(install.Context());
    auto* againVersions = again.findChild<QComboBox*>(QStringLiteral("组合框_版本"));
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return againVersions->count() == 5;
    }));
    EXPECT_EQ(againVersions->currentText(), QStringLiteral("tavrin-modern"));
    install.Globals().Process().Kill();
}

}  // namespace
}  // namespace tavrin::test
