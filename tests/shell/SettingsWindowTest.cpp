// The settings window's rules over a real settings file and a real tree of Java runtimes:
// what it shows, what it saves, and its two file dialogs.

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "discovery/LauncherUtilities.h"
#include "launch/PrepareLaunch.h"
#include "settings/SettingsFile.h"
#include "shell/MainWindow.h"
#include "shell/SettingsWindow.h"

namespace tavrin::test {
namespace {

// findChild looks the box up by object name and returns null if none matches; the tests use the
// result directly.
QComboBox* JavaList(SettingsWindow& w) {
    return w.findChild<QComboBox*>(QStringLiteral("组合框_Java"));
}
QLineEdit* Box(SettingsWindow& w, const char* name) {
    return w.findChild<QLineEdit*>(QString::fromUtf8(name));
}

// The versions in front of the runtimes' paths, read as start-up has the window read them.
void ShowJavaVersions(Installation& install) {
    // Replaces the context's version service so that runtimes are labelled with the version
    // LauncherUtilities reads for each path. Each test calls this before building its MainWindow.
    install.Context().services.javaRuntimeVersion = [](const std::string& javaPath) {
        return LauncherUtilities().JavaRuntimeVersion(javaPath);
    };
}

// What the Java list shows for a runtime of the installation (all are 17.0.9).
QString Shown(const std::string& javaPath) {
    // Version, a spaced dash, then the path. Tests compare whole item texts, so this must match
    // the window's label character for character.
    return QStringLiteral("17.0.9 — ") + QString::fromStdString(javaPath);
}

// Opens the settings window the way the main window's button does and waits for its
// workers.
SettingsWindow* OpenSettings(Installation& install, MainWindow& main) {
    // OpenSettingsWindow returns the window the click opened, or null when none is open. Settling
    // the workers lets the runtime search and value loading finish before any check.
    main.OnSettingsClicked();
    SettingsWindow* settings = main.OpenSettingsWindow();
    install.SettleWorkers();
    return settings;
}

TEST(SettingsWindowRules, SavedValuesReachRecordAndFileAndComeBackOnReopening) {
    Installation install({"jdk-17", "jre-8"});
    ShowJavaVersions(install);
    MainWindow main(install.Context());
    SettingsWindow* settings = OpenSettings(install, main);
    ASSERT_NE(settings, nullptr);
    // The automatic choice first, then the two runtimes found.
    ASSERT_EQ(JavaList(*settings)->count(), 3);
    EXPECT_EQ(JavaList(*settings)->itemText(0), QStringLiteral("自动选择（推荐）"));
    JavaList(*settings)->setCurrentIndex(1);
    // The version is shown in front of the path; the bare path is what is saved.
    std::string javaPath = install.JavaFolder() + "/jdk-17/bin/java";
    // The two runtimes may be found in either order, so the path whose label sits at index 1 is
    // worked out before checking it.
    if (JavaList(*settings)->itemText(1) != Shown(javaPath)) {
        javaPath = install.JavaFolder() + "/jre-8/bin/java";
    }
    EXPECT_EQ(JavaList(*settings)->itemText(1), Shown(javaPath));
    Box(*settings, "编辑框_底图")->setText(QStringLiteral("/pictures/夜景.png"));
    Box(*settings, "编辑框_Jvm")->setText(QStringLiteral("-XX:+UseG1GC"));
    Box(*settings, "编辑框_内存")->setText(QStringLiteral("4096"));
    Box(*settings, "编辑框_标题")->setText(QStringLiteral("我的世界"));
    Box(*settings, "编辑框_自进")->setText(QStringLiteral("mc.example.org:25566"));
    Box(*settings, "编辑框_高")->setText(QStringLiteral("480"));
    Box(*settings, "编辑框_宽")->setText(QStringLiteral("854"));
    // The window closes after saving rather than at once, hence the wait until the main window
    // reports none open.
    settings->SaveAndCloseSettings();
    ASSERT_TRUE(WaitFor([&] { return main.OpenSettingsWindow() == nullptr; }));

    // Positional, so the values follow the struct's field order: index 1, the chosen path, heap
    // 4096, auto-join address, height 480, width 854, JVM options, background, title.
    const SettingsValues expected{1,         javaPath, "4096",         "mc.example.org:25566",
                                  "480",     "854",    "-XX:+UseG1GC", "/pictures/夜景.png",
                                  "我的世界"};
    EXPECT_EQ(install.Context().services.currentSettings(), expected);
    const SettingsFile file(install.SettingsPath());
    EXPECT_EQ(file.ReadSetting("JavaSelect"), "1");
    EXPECT_EQ(file.ReadSetting("JavaPath"), javaPath);
    EXPECT_EQ(file.ReadSetting("Memory"), "4096");
    EXPECT_EQ(file.ReadSetting("Jvm"), "-XX:+UseG1GC");
    EXPECT_EQ(file.ReadSetting("BackgroundImage"), "/pictures/夜景.png");
    EXPECT_EQ(file.ReadSetting("GameTitle"), "我的世界");
    EXPECT_EQ(file.ReadSetting("AutoJoin"), "mc.example.org:25566");
    EXPECT_EQ(file.ReadSetting("High"), "480");
    EXPECT_EQ(file.ReadSetting("Wide"), "854");

    // The saved path is both stored and found again by the search, yet it must be listed once:
    // three entries, with index 1 selected.
    SettingsWindow* again = OpenSettings(install, main);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(JavaList(*again)->count(), 3);  // each runtime once, not twice
    EXPECT_EQ(JavaList(*again)->currentIndex(), 1);
    EXPECT_EQ(Box(*again, "编辑框_Jvm")->text(), QStringLiteral("-XX:+UseG1GC"));
    EXPECT_EQ(Box(*again, "编辑框_内存")->text(), QStringLiteral("4096"));
    EXPECT_EQ(Box(*again, "编辑框_标题")->text(), QStringLiteral("我的世界"));
    EXPECT_EQ(Box(*again, "编辑框_宽")->text(), QStringLiteral("854"));
    again->SaveAndCloseSettings();
    install.SettleWorkers();
}

TEST(SettingsWindowRules, FreshFileGetsTheDefaultsButNeverThePlaceholder) {
    Installation install({"jdk-17"});
    MainWindow main(install.Context());
    SettingsWindow* settings = OpenSettings(install, main);
    ASSERT_NE(settings, nullptr);
    // The JVM box shows this text as its content, yet the file checked below must hold an empty
    // Jvm value.
    EXPECT_EQ(Box(*settings, "编辑框_Jvm")->text(), QStringLiteral("按需填写"));
    // Java and heap are automatic: the heap box shows the machine's default greyed, empty.
    EXPECT_EQ(JavaList(*settings)->currentIndex(), 0);
    EXPECT_EQ(JavaList(*settings)->currentText(), QStringLiteral("自动选择（推荐）"));
    EXPECT_TRUE(Box(*settings, "编辑框_内存")->text().isEmpty());
    EXPECT_EQ(Box(*settings, "编辑框_内存")->placeholderText(),
              QString::number(DefaultMaxMemoryMb()));
    EXPECT_TRUE(Box(*settings, "编辑框_标题")->text().isEmpty());
    settings->SaveAndCloseSettings();

    const std::string text = ReadFile(install.SettingsPath());
    // The sections of a fresh file, in this order; no background or title when empty.
    EXPECT_EQ(text.find("按需填写"), std::string::npos);
    EXPECT_EQ(text.find("BackgroundImage"), std::string::npos);
    EXPECT_EQ(text.find("GameTitle"), std::string::npos);
    // Each section must start at or after the previous one (at + 1 > last means at >= last); the
    // first pass compares with 0 and always holds.
    std::size_t last = 0;
    for (const char* section :
         {"[JavaSelect]", "[JavaPath]", "[Memory]", "[AutoJoin]", "[High]", "[Wide]", "[Jvm]"}) {
        const std::size_t at = text.find(section);
        ASSERT_NE(at, std::string::npos) << section;
        EXPECT_GT(at + 1, last) << section;
        last = at;
    }
    const SettingsFile file(install.SettingsPath());
    EXPECT_EQ(file.ReadSetting("Jvm"), "");
    EXPECT_EQ(file.ReadSetting("Memory"), "");
    EXPECT_EQ(file.ReadSetting("JavaPath"), "");
}

struct EmptiedBoxRow {
    const char* box;
    const char* key;
};

class SettingsEmptiedBox : public testing::TestWithParam<EmptiedBoxRow> {};

TEST_P(SettingsEmptiedBox, KeepsTheStoredValue) {
    Installation install;
    const SettingsFile file(install.SettingsPath());
    // Each row stores a value under one key, clears the matching box and saves. It then expects
    // both the file and the in-memory record to keep the stored value.
    ASSERT_TRUE(file.WriteSetting(GetParam().key, "stored value").Ok());
    MainWindow main(install.Context());
    SettingsWindow* settings = OpenSettings(install, main);
    ASSERT_NE(settings, nullptr);
    QLineEdit* box = Box(*settings, GetParam().box);
    EXPECT_EQ(box->text(), QStringLiteral("stored value"));
    box->clear();
    settings->SaveAndCloseSettings();
    EXPECT_EQ(file.ReadSetting(GetParam().key), "stored value");
    SettingsValues now = install.Context().services.currentSettings();
    // The record is searched across all six optional fields instead of being mapped by key, so a
    // row needs only the box name and the key.
    const std::string fields[] = {
        now.backgroundImage, now.gameTitle, now.autoJoin, now.high, now.wide, now.jvm};
    EXPECT_NE(std::find(std::begin(fields), std::end(fields), "stored value"), std::end(fields));
}

INSTANTIATE_TEST_SUITE_P(
    EveryOptionalBox, SettingsEmptiedBox,
    testing::Values(EmptiedBoxRow{"编辑框_底图", "BackgroundImage"},
                    EmptiedBoxRow{"编辑框_标题", "GameTitle"},
                    EmptiedBoxRow{"编辑框_自进", "AutoJoin"}, EmptiedBoxRow{"编辑框_高", "High"},
                    EmptiedBoxRow{"编辑框_宽", "Wide"}, EmptiedBoxRow{"编辑框_Jvm", "Jvm"}),
    [](const testing::TestParamInfo<EmptiedBoxRow>& info) { return std::string(info.param.key); });

TEST(SettingsWindowRules, ShowsEachVersionInFrontOfItsPathAndSavesTheBarePath) {
    Installation install({"jdk-17"});
    // A sibling whose release file names no version shows its path alone.
    const std::string unknown = install.JavaFolder() + "/custom-jre/bin/java";
    // A script named java beside a release file that names no version. Even with ShowJavaVersions,
    // its entry appears as the bare path.
    WriteFile(unknown, "#!/bin/sh\n");
    WriteFile(install.JavaFolder() + "/custom-jre/release", "IMPLEMENTOR=\"Somebody\"\n");
    ShowJavaVersions(install);
    MainWindow main(install.Context());
    SettingsWindow* settings = OpenSettings(install, main);
    ASSERT_NE(settings, nullptr);
    const std::string jdk = install.JavaFolder() + "/jdk-17/bin/java";
    QStringList shown;
    for (int i = 0; i < JavaList(*settings)->count(); ++i) {
        shown << JavaList(*settings)->itemText(i);
    }
    // Sorting removes the search order. By code point a path starting with '/' comes before one
    // starting with a digit, and both come before the CJK text of the automatic entry, which is
    // the order of the expected list.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QString::fromStdString(unknown), Shown(jdk),
                                  QStringLiteral("自动选择（推荐）")}));

    const int labelled = JavaList(*settings)->findText(Shown(jdk));
    ASSERT_GE(labelled, 0);
    JavaList(*settings)->setCurrentIndex(labelled);
    settings->SaveAndCloseSettings();
    ASSERT_TRUE(WaitFor([&] { return main.OpenSettingsWindow() == nullptr; }));
    const SettingsFile file(install.SettingsPath());
    EXPECT_EQ(file.ReadSetting("JavaPath"), jdk);
    // JavaSelect holds the list index of the chosen entry; JavaPath holds the bare path without
    // its version label.
    EXPECT_EQ(file.ReadSetting("JavaSelect"), std::to_string(labelled));

    SettingsWindow* again = OpenSettings(install, main);
    ASSERT_NE(again, nullptr);
    const int other = JavaList(*again)->findText(QString::fromStdString(unknown));
    ASSERT_GE(other, 0);
    JavaList(*again)->setCurrentIndex(other);
    again->SaveAndCloseSettings();
    install.SettleWorkers();
    EXPECT_EQ(file.ReadSetting("JavaPath"), unknown);
}

TEST(SettingsWindowRules, NoJavaFoundSaysSoAndSavesAnEmptyJavaPath) {
    Installation install;  // no runtime registered
    MainWindow main(install.Context());
    SettingsWindow* settings = OpenSettings(install, main);
    ASSERT_NE(settings, nullptr);
    // The automatic entry says that nothing was found; it stores an empty JavaPath.
    EXPECT_EQ(JavaList(*settings)->count(), 1);
    EXPECT_EQ(JavaList(*settings)->currentText(), QStringLiteral("没有找到您的Java。"));
    settings->SaveAndCloseSettings();
    EXPECT_EQ(SettingsFile(install.SettingsPath()).ReadSetting("JavaPath"), "");
}

TEST(SettingsWindowBrowse, PickedJavaIsAddedAndSelectedAndACancelChangesNothing) {
    Installation install({"jdk-17", "jre-8"});
    ShowJavaVersions(install);
    MainWindow main(install.Context());
    SettingsWindow* settings = OpenSettings(install, main);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(JavaList(*settings)->count(), 3);

    // An empty nextChosenFile means the player cancels. The request is still recorded, which is
    // why two dialogs are counted below.
    install.nextChosenFile.clear();  // the player cancels
    settings->OnBrowseJavaClicked();
    EXPECT_EQ(JavaList(*settings)->count(), 3);
    EXPECT_EQ(JavaList(*settings)->currentIndex(), 0);

    install.nextChosenFile = QStringLiteral("/opt/java 21/bin/java");
    settings->OnBrowseJavaClicked();
    // The picked path is appended after the automatic entry and both found runtimes, at index 3,
    // and selected; hence JavaSelect reads 3 after saving.
    EXPECT_EQ(JavaList(*settings)->count(), 4);
    EXPECT_EQ(JavaList(*settings)->currentText(), QStringLiteral("/opt/java 21/bin/java"));
    ASSERT_EQ(install.dialogs.size(), 2u);
    EXPECT_EQ(install.dialogs[1].title, QStringLiteral("选择您的javaw.exe"));
    EXPECT_EQ(install.dialogs[1].fileName, QStringLiteral("java"));
    EXPECT_EQ(install.dialogs[1].filter, QStringLiteral("java (java)"));
    // The Java request opens in the home folder.
    EXPECT_EQ(install.dialogs[1].directory, QDir::homePath());
    settings->SaveAndCloseSettings();
    const SettingsFile file(install.SettingsPath());
    EXPECT_EQ(file.ReadSetting("JavaPath"), "/opt/java 21/bin/java");
    EXPECT_EQ(file.ReadSetting("JavaSelect"), "3");
    // The search does not find it; the next opening still shows it selected, so saving
    // again keeps it.
    ASSERT_TRUE(WaitFor([&] { return main.OpenSettingsWindow() == nullptr; }));
    install.nextChosenFile.clear();
    SettingsWindow* again = OpenSettings(install, main);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(JavaList(*again)->currentText(), QStringLiteral("/opt/java 21/bin/java"));
    again->SaveAndCloseSettings();
    install.SettleWorkers();
    EXPECT_EQ(file.ReadSetting("JavaPath"), "/opt/java 21/bin/java");
}

TEST(SettingsWindowBrowse, PickedBackgroundFillsTheBoxAndWarnsAtOnce) {
    Installation install;
    MainWindow main(install.Context());
    SettingsWindow* settings = OpenSettings(install, main);
    ASSERT_NE(settings, nullptr);

    install.nextChosenFile.clear();
    settings->OnBrowseBackgroundClicked();
    // A cancelled pick leaves the box empty and raises no notice. Only a real pick fills the box
    // and shows the warning.
    EXPECT_TRUE(settings->findChildren<QMessageBox*>().isEmpty());
    EXPECT_TRUE(Box(*settings, "编辑框_底图")->text().isEmpty());

    install.nextChosenFile = QStringLiteral("/home/player/壁纸.jpg");
    settings->OnBrowseBackgroundClicked();
    EXPECT_EQ(Box(*settings, "编辑框_底图")->text(), QStringLiteral("/home/player/壁纸.jpg"));
    // OnBrowseBackgroundClicked returns before the notice is answered, so the notice is found as a
    // child of the window and accepted by hand.
    const QList<QMessageBox*> boxes = settings->findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Warning);
    EXPECT_EQ(boxes[0]->windowTitle(), QStringLiteral("提示"));
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("这些更改将在重载后应用。"));
    ASSERT_EQ(install.dialogs.size(), 2u);
    EXPECT_EQ(install.dialogs[1].title, QStringLiteral("选择您想要作为底图的图片"));
    EXPECT_EQ(install.dialogs[1].fileName, QStringLiteral("图片文件"));
    EXPECT_EQ(install.dialogs[1].filter, QStringLiteral("所有文件 (*)"));
    boxes[0]->accept();
    settings->SaveAndCloseSettings();
    EXPECT_EQ(SettingsFile(install.SettingsPath()).ReadSetting("BackgroundImage"),
              "/home/player/壁纸.jpg");
}

TEST(SettingsWindowBrowse, TheRealDialogShowsItsRequestAndHandsBackThePickedFile) {
    Installation install;
    const std::string picked = install.ProgramDirectory() + "/java";
    WriteFile(picked, "");
    QWidget parent;
    QString chosen;
    const FileDialogRequest request{QStringLiteral("选择您的javaw.exe"), QStringLiteral("java"),
                                    QStringLiteral("java (java)"),
                                    QString::fromStdString(install.ProgramDirectory())};
    // SystemFileChooser() yields a callable that takes the parent, the request and a callback. It
    // creates the dialog as a child of parent, and accepting hands the chosen path to the
    // callback.
    SystemFileChooser()(&parent, request, [&](const QString& path) { chosen = path; });
    auto* dialog = parent.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), request.title);
    EXPECT_EQ(dialog->nameFilters(), QStringList{request.filter});
    // Compared as canonical paths because the program directory may be reached through a symbolic
    // link, which would make the plain strings differ.
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(request.directory).canonicalPath());
    dialog->selectFile(QString::fromStdString(picked));
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(),
              QFileInfo(QString::fromStdString(picked)).canonicalFilePath());

    QString untouched;
    SystemFileChooser()(&parent, request, [&](const QString& path) { untouched = path; });
    // The first dialog may still be a child of parent, so the last one found is taken as the new
    // one.
    auto dialogs = parent.findChildren<QFileDialog*>();
    ASSERT_FALSE(dialogs.isEmpty());
    // Rejecting must leave the target empty, whether the callback runs with an empty path or not
    // at all.
    static_cast<QDialog*>(dialogs.back())->reject();
    EXPECT_TRUE(untouched.isEmpty());
}

// The download source: BMCLAPI chosen and stored; a custom mirror whose address is no http(s)
// URL keeps the window open with its notice, even when the window system closes it; a good
// address is stored and shown again.
TEST(SettingsWindowRules, DownloadSourceIsStoredAndABadMirrorAddressKeepsTheWindowOpen) {
    Installation install;
    MainWindow main(install.Context());
    const SettingsFile file(install.SettingsPath());
    SettingsWindow* settings = OpenSettings(install, main);
    ASSERT_NE(settings, nullptr);
    auto* source = settings->findChild<QComboBox*>(QStringLiteral("组合框_下载源"));
    QLineEdit* mirror = Box(*settings, "编辑框_镜像");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(mirror, nullptr);
    // The first entry is the default, and the mirror box is enabled only for the third, custom
    // entry.
    EXPECT_EQ(source->currentText(), QStringLiteral("官方"));
    EXPECT_FALSE(mirror->isEnabled());
    source->setCurrentIndex(1);
    // Qt emits activated only for user choices, not for setCurrentIndex, so the test emits it to
    // run the window's handler.
    emit source->activated(1);
    EXPECT_FALSE(mirror->isEnabled());
    settings->SaveAndCloseSettings();
    ASSERT_TRUE(WaitFor([&] { return main.OpenSettingsWindow() == nullptr; }));
    // The second entry is stored as a fixed word, not as an address.
    EXPECT_EQ(file.ReadSetting("DownloadSource"), "bmclapi");

    settings = OpenSettings(install, main);
    // Each opening creates a new window, so the combo box and mirror box are looked up again; the
    // earlier pointers belonged to the closed one.
    source = settings->findChild<QComboBox*>(QStringLiteral("组合框_下载源"));
    mirror = Box(*settings, "编辑框_镜像");
    EXPECT_EQ(source->currentText(), QStringLiteral("BMCLAPI 镜像"));
    source->setCurrentIndex(2);
    emit source->activated(2);
    EXPECT_TRUE(mirror->isEnabled());
    mirror->setText(QStringLiteral("mirror.example.com"));
    // A custom address without http or https makes the close refuse. The notice appears after
    // close returns, hence the wait.
    EXPECT_FALSE(settings->close()) << "the window system's close keeps it open";
    ASSERT_TRUE(WaitFor([&] { return !settings->findChildren<QMessageBox*>().isEmpty(); }));
    QMessageBox* notice = settings->findChildren<QMessageBox*>().front();
    EXPECT_EQ(notice->text(), QString::fromUtf8(kBadMirrorAddress));
    notice->close();
    // Deleting the notice keeps it out of later findChildren calls. The window stays open, and the
    // file keeps the source saved earlier.
    delete notice;
    EXPECT_EQ(main.OpenSettingsWindow(), settings);
    EXPECT_EQ(file.ReadSetting("DownloadSource"), "bmclapi");

    mirror->setText(QStringLiteral("https://mirror.example.com/mc/"));
    settings->SaveAndCloseSettings();
    ASSERT_TRUE(WaitFor([&] { return main.OpenSettingsWindow() == nullptr; }));
    // A custom mirror is stored as the address itself; on reopening, that address selects the
    // custom entry and fills the box again.
    EXPECT_EQ(file.ReadSetting("DownloadSource"), "https://mirror.example.com/mc/");
    settings = OpenSettings(install, main);
    EXPECT_EQ(settings->findChild<QComboBox*>(QStringLiteral("组合框_下载源"))->currentText(),
              QStringLiteral("自定义镜像"));
    EXPECT_EQ(Box(*settings, "编辑框_镜像")->text(),
              QStringLiteral("https://mirror.example.com/mc/"));
    settings->SaveAndCloseSettings();
    install.SettleWorkers();
}

}  // namespace
}  // namespace tavrin::test
