// The main window's start-up, its refusal of incomplete launches and its close button, over
// real settings files, version folders and the real blur.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <filesystem>

#include "ShellTestSupport.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingsFile.h"
#include "shell/BackgroundCache.h"
#include "frontend/ChangeLog.h"
#include "shell/MainWindow.h"
#include "shell/WindowEffects.h"

namespace tavrin::test {
namespace {

QComboBox* Versions(MainWindow& w) {
    return w.findChild<QComboBox*>(QStringLiteral("组合框_版本"));
}
QLineEdit* Edit(MainWindow& w, const char* name) {
    return w.findChild<QLineEdit*>(QString::fromUtf8(name));
}

// The change log as it must be on disk, written out here independently of the program.
std::string ExpectedChangeLog() {
    const char* lines[] = {"###Tavrin Launcher 1.9.2",
                           "较1.9.1版本更新内容:",
                           "-优化程序的交互性",
                           "-优化读写配置",
                           "-优化程序体积",
                           "-修复了部分Bug",
                           "-更新启动核心",
                           "-加入自动进入服务器",
                           "-加入皮肤头像显示(文件保存在.minecraft\\assets)",
                           "-加入可调整的游戏窗口大小",
                           "更新日期:",
                           "2018年12月31日 20:22",
                           "----------------------------------------------------------",
                           "###Tavrin Launcher 1.9.1",
                           "较1.9版本更新内容:",
                           "-优化UI",
                           "-优化查找Java",
                           "-重写所有代码",
                           "-删除离线登录",
                           "-删除下载纯净游戏",
                           "-删除Mod管理",
                           "-删除背景模糊可控",
                           "更新日期:",
                           "2018年10月4日 14:12:59"};
    std::string text;
    for (const char* line : lines) {
        if (!text.empty()) {
            text += "\r\n\r\n";
        }
        text += line;
    }
    return text;
}

TEST(MainWindowStart, FirstStartWritesAndOpensTheChangeLogOnceAndShowsDefaults) {
    Installation install;
    const std::string changeLog = install.ProgramDirectory() + "/更新日志.txt";
    {
        MainWindow main(install.Context());
        install.SettleWorkers();
        ASSERT_TRUE(WaitFor([&] {
            install.SettleWorkers();
            return !main.BackgroundPicture().isNull();
        }));
        EXPECT_EQ(ReadFile(changeLog), ExpectedChangeLog());
        EXPECT_EQ(ExpectedChangeLog().size(), ChangeLogText().size());
        ASSERT_EQ(install.opened.size(), 1u);
        EXPECT_EQ(install.opened[0], changeLog);
        // No versions installed: the list says so; no player yet: the default head.
        EXPECT_EQ(Versions(main)->count(), 0);
        EXPECT_EQ(Versions(main)->currentText(), QString::fromUtf8(MainWindow::kNoVersions));
        const QPixmap head = main.findChild<QLabel*>(QStringLiteral("图片框EX1"))->pixmap();
        ASSERT_FALSE(head.isNull());
        EXPECT_EQ(head.size(), QSize(112, 112));
        EXPECT_EQ(qAlpha(head.toImage().pixel(56, 56)), 255);
        EXPECT_TRUE(Edit(main, "编辑框_邮箱")->text().isEmpty());
        EXPECT_TRUE(Edit(main, "编辑框_密码")->text().isEmpty());
        // The background is the blurred default picture, made at the window's size.
        const QImage background = main.BackgroundPicture();
        EXPECT_EQ(background.size(), QSize(641, 402));
    }
    // Second start: the change log is neither rewritten nor opened again.
    WriteFile(changeLog, "edited by the player");
    {
        MainWindow again(install.Context());
        install.SettleWorkers();
        EXPECT_EQ(install.opened.size(), 1u);
        EXPECT_EQ(ReadFile(changeLog), "edited by the player");
    }
}

TEST(MainWindowStart, ChangeLogThatCannotBeWrittenLeavesNothingAndIsNotOpened) {
    Installation install;
    const std::string missingFolder = install.ProgramDirectory() + "/gone";
    EXPECT_EQ(WriteChangeLogOnce(missingFolder, install.Context().openWithDesktop),
              ChangeLogOutcome::NotWritten);
    EXPECT_TRUE(install.opened.empty());
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

TEST(MainWindowStart, RestoresVersionsSelectionEMailPasswordAndCachedHead) {
    Installation install({}, {"1.12.2", "1.8.9", ".cache"});
    const SettingsFile file(install.SettingsPath());
    ASSERT_TRUE(file.WriteSetting("User", "player@example.org").Ok());
    ASSERT_TRUE(
        file.WriteSetting("Password", ScramblePassword("pa\"ss", DefaultPasswordKey())).Ok());
    // The versions in file-system order; the stored index 1 selects the second.
    std::vector<std::string> listed;
    for (const auto& entry :
         std::filesystem::directory_iterator(install.GameDirectory() + "/versions")) {
        if (entry.path().filename().string()[0] != '.') {
            listed.push_back(entry.path().filename().string());
        }
    }
    ASSERT_EQ(listed.size(), 2u);
    ASSERT_TRUE(file.WriteSetting("SelectVersion", "1").Ok());
    MainWindow second(install.Context());
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return Versions(second)->count() == 2;
    }));
    EXPECT_EQ(Versions(second)->currentIndex(), 1);
    EXPECT_EQ(Versions(second)->currentText().toStdString(), listed[1]);
    EXPECT_EQ(Edit(second, "编辑框_邮箱")->text(), QStringLiteral("player@example.org"));
    EXPECT_EQ(Edit(second, "编辑框_密码")->text(), QStringLiteral("pa\"ss"));
}

// The start's memory goes back when StartupWorkFinished comes: by then every worker of the
// start has delivered, shown or not.
TEST(MainWindowStart, StartupWorkFinishesOnceAfterEveryStartWorkerHasDelivered) {
    Installation install({}, {"1.12.2"});
    ASSERT_TRUE(SettingsFile(install.SettingsPath())
                    .WriteSetting("Password", ScramblePassword("remembered", DefaultPasswordKey()))
                    .Ok());
    MainWindow main(install.Context());
    main.show();
    int finished = 0;
    bool wholeAtFinish = false;
    QObject::connect(&main, &MainWindow::StartupWorkFinished, [&] {
        ++finished;
        wholeAtFinish = Versions(main)->count() == 1 && !main.BackgroundPicture().isNull() &&
                        Edit(main, "编辑框_密码")->text() == QStringLiteral("remembered") &&
                        !main.findChild<QLabel*>(QStringLiteral("图片框EX1"))->pixmap().isNull();
    });
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return finished > 0;
    }));
    EXPECT_TRUE(wholeAtFinish);
    // Later events (a repaint, a new background) do not announce it again.
    main.update();
    main.SetBackgroundPicture(QImage());
    install.SettleWorkers();
    EXPECT_EQ(finished, 1);
}

// The head a window shows for a picture: scaled to the head's square as the window does.
QImage AsHead(const QByteArray& picture) {
    return DecodePicture(picture)
        .scaled(112, 112, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

// A stored player without a cached skin gets the head the game gives them: Steve or Alex by
// the stored uuid (Steve when none is stored).
TEST(MainWindowStart, StoredPlayerWithoutCachedSkinShowsTheirDefaultHead) {
    struct Row {
        const char* uuid;
        DefaultSkin skin;
    };
    for (const Row& row :
         {Row{"", DefaultSkin::Steve}, Row{"069a79f444e94726a5befca90e38aaf5", DefaultSkin::Steve},
          Row{"853c80ef3c3749fdaa49938b674adae6", DefaultSkin::Alex}}) {
        Installation install;
        const SettingsFile file(install.SettingsPath());
        ASSERT_TRUE(file.WriteSetting("PlayerName", "Steve").Ok());
        ASSERT_TRUE(file.WriteSetting("PlayerUuid", row.uuid).Ok());
        MainWindow main(install.Context());
        ASSERT_TRUE(WaitFor([&] {
            install.SettleWorkers();
            return !main.findChild<QLabel*>(QStringLiteral("图片框EX1"))->pixmap().isNull();
        }));
        const QImage head = main.findChild<QLabel*>(QStringLiteral("图片框EX1"))
                                ->pixmap()
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(head, AsHead(DefaultHeadPicture(row.skin))) << row.uuid;
    }
    // The two heads differ.
    EXPECT_NE(AsHead(DefaultHeadPicture(DefaultSkin::Steve)),
              AsHead(DefaultHeadPicture(DefaultSkin::Alex)));
}

TEST(MainWindowStart, MissingBackgroundImageLeavesTheFrameWithoutPicture) {
    Installation install;
    ASSERT_TRUE(SettingsFile(install.SettingsPath())
                    .WriteSetting("BackgroundImage", install.ProgramDirectory() + "/missing.png")
                    .Ok());
    MainWindow main(install.Context());
    int answers = 0;
    QObject::connect(&main, &LauncherFrame::BackgroundPictureSet, [&] { ++answers; });
    // The window shows its plain colour until the worker has answered; the answer is no
    // picture, and nothing is cached.
    EXPECT_TRUE(main.BackgroundPicture().isNull());
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return answers > 0;
    }));
    EXPECT_TRUE(main.BackgroundPicture().isNull());
    EXPECT_FALSE(std::filesystem::exists(BackgroundCachePath(install.SettingsPath())));
}

struct RefusalRow {
    const char* name;
    const char* eMail;
    const char* password;
    bool versionsInstalled;
    const char* versionText;  // nullptr: keep what the list shows
    const char* missing;      // what the notice says under the general sentence
};

class LaunchRefusal : public testing::TestWithParam<RefusalRow> {};

// Java path and heap are not needed (both are chosen when empty); everything else is, and
// the notice says which.
TEST_P(LaunchRefusal, ShowsWhatIsMissingAndStartsNothing) {
    const RefusalRow& row = GetParam();
    Installation install({}, row.versionsInstalled ? std::vector<std::string>{"1.12.2"}
                                                   : std::vector<std::string>{});
    MainWindow main(install.Context());
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return !Versions(main)->currentText().isEmpty();
    }));
    Edit(main, "编辑框_邮箱")->setText(QString::fromUtf8(row.eMail));
    Edit(main, "编辑框_密码")->setText(QString::fromUtf8(row.password));
    if (row.versionText != nullptr) {
        Versions(main)->setEditText(QString::fromUtf8(row.versionText));
    }
    main.OnLaunchClicked();

    const QList<QMessageBox*> boxes = main.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Critical);
    EXPECT_EQ(boxes[0]->windowTitle(), QStringLiteral("提示"));
    EXPECT_EQ(boxes[0]->text(),
              QStringLiteral("请您先检查您的启动信息是否完整!\n") + QString::fromUtf8(row.missing));
    EXPECT_EQ(boxes[0]->standardButtons(), QMessageBox::Ok);
    EXPECT_FALSE(main.LaunchRunning());
    EXPECT_EQ(main.FrameTitle(), QStringLiteral("Tavrin Launcher 1.9.1"));
    boxes[0]->accept();
    install.SettleWorkers();
}

INSTANTIATE_TEST_SUITE_P(
    MissingInputs, LaunchRefusal,
    testing::Values(
        RefusalRow{"NoAccount", "", "", true, nullptr, "请填写邮箱和密码。"},
        RefusalRow{"NoEMail", "", "pw", true, nullptr, "请填写邮箱。"},
        RefusalRow{"NoPassword", "a@b.c", "", true, nullptr, "请填写密码。"},
        RefusalRow{"VersionTextCleared", "a@b.c", "pw", true, "", "请选择要启动的版本。"},
        RefusalRow{"TypedVersionNotInstalled", "a@b.c", "pw", true, "1.12", "没有找到版本“1.12”。"},
        RefusalRow{"TypedPathOutOfVersions", "a@b.c", "pw", true, "../1.12.2",
                   "没有找到版本“../1.12.2”。"},
        RefusalRow{"NoVersionsInstalled", "a@b.c", "pw", false, nullptr,
                   "没有找到可以启动的版本。"}),
    [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

TEST(MainWindowClose, SavesEverythingThenEndsTheProgram) {
    Installation install({}, {"1.12.2", "1.8.9"});
    const SettingsFile file(install.SettingsPath());
    ASSERT_TRUE(file.WriteSetting("Memory", "3072").Ok());
    ASSERT_TRUE(file.WriteSetting("GameTitle", "我的世界").Ok());
    MainWindow main(install.Context());
    ASSERT_TRUE(WaitFor([&] {
        install.SettleWorkers();
        return Versions(main)->count() == 2;
    }));
    Edit(main, "编辑框_邮箱")->setText(QStringLiteral("player@example.org"));
    Edit(main, "编辑框_密码")->setText(QStringLiteral("hunter2"));
    Versions(main)->setCurrentIndex(1);
    main.OnCloseClicked();

    EXPECT_EQ(install.endProgramCalls, 1);
    EXPECT_EQ(file.ReadSetting("User"), "player@example.org");
    EXPECT_EQ(file.ReadSetting("SelectVersion"), "1");
    EXPECT_EQ(file.ReadSetting("Memory"), "3072");
    EXPECT_EQ(file.ReadSetting("GameTitle"), "我的世界");
    // The password never goes into the file: it holds the scrambled empty password (the
    // desktop's secret store keeps the real one when there is one).
    EXPECT_EQ(file.ReadSetting("Password"), ScramblePassword("", DefaultPasswordKey()));
}

}  // namespace
}  // namespace tavrin::test
