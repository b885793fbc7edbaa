// The settings window's logic over a real settings file in a temporary folder, driven through
// a fake view.
#include "frontend/SettingsWindowLogic.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "FakeScheduler.h"
#include "FakeViews.h"
#include "platform/Conventions.h"
#include "settings/LauncherSettings.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin::test {
namespace {

const std::string kJdk17 = "/opt/jdk-17/bin/java";
const std::string kJdk8 = "/opt/jdk-8/bin/java";

// The settings record and file of one run, and services bound to them as start-up binds the
// real ones.
class SettingsLogicTest : public ::testing::Test {
  protected:
    // Each test gets a folder named by process id and test name, emptied first, so files left by
    // an earlier run of the same test cannot feed stale settings into it, and two runs at once do
    // not share one.
    SettingsLogicTest() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::temp_directory_path() /
                   ("tavrin-settings-logic-" + std::to_string(::getpid()) + "-" + test->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        file = std::make_unique<SettingsFile>(SettingsFilePath(m_folder.string()));

        // Reads the file into the shared record and hands back a snapshot; every other service
        // below reads or writes that same record and file, so whatever the logic saves is exactly
        // what Reloaded and ReadSetting see afterwards.
        services.loadSettings = [this] {
            LoadSettings(*file, record);
            return record.Snapshot();
        };
        services.currentSettings = [this] { return record.Snapshot(); };
        // The counter rises on every call, which lets the closing test prove that a second Done
        // press saves nothing; the write result is dropped, so a failed file write shows only
        // through Reloaded.
        services.saveSettings = [this](const SettingsValues& values) {
            ++saves;
            record.Replace(values);
            (void)SaveSettings(*file, record);
        };
        // Reading and the account service and download source writers go straight to the file, not
        // through the record, which is why the expected SettingsValues in the closing test carries
        // no account service.
        services.readSetting = [this](const std::string& key) { return file->ReadSetting(key); };
        services.saveAccountService = [this](const std::string& address) {
            (void)file->WriteSetting(kAccountService, address);
        };
        services.saveDownloadSource = [this](const std::string& source) {
            (void)file->WriteSetting(kDownloadSource, source);
        };
        // Returns the member at call time, so a parameterized test can replace the list before
        // Open and the logic sees the new one.
        services.findJavaRuntimes = [this] { return runtimes; };
        services.javaRuntimeVersion = [](const std::string& path) {
            // Only kJdk17 has a version; every other path gets an empty string and then appears in
            // the Java list as its bare path.
            return path == kJdk17 ? std::string("17.0.15") : std::string();
        };
        // Shown as the memory hint when the memory box is empty, as the opening test checks with
        // "2048".
        services.defaultMaxMemoryMb = [] { return 2048; };
    }
    ~SettingsLogicTest() override { std::filesystem::remove_all(m_folder); }

    // The file as another launcher left it, loaded as the main window loads it; then the
    // settings window opens and its workers deliver.
    void Open(const std::vector<std::pair<std::string, std::string>>& stored) {
        // An assertion failing here ends only this helper, not the calling test; the failure is
        // still recorded and the test's own checks then run on whatever state is left.
        ASSERT_TRUE(file->WriteSettings(stored).Ok());
        // Loading before Start fills the record with the stored values, as the main window does
        // before the settings window opens.
        services.loadSettings();
        logic.Start();
        // Runs the work Start queued on the fake scheduler, such as the runtime search; only after
        // it has run is the Java list shown, so the form's Java index can be checked.
        scheduler.RunAll();
        ASSERT_TRUE(view.javaShown);
    }

    // What a fresh run reads from the file.
    SettingsValues Reloaded() const {
        // A fresh LauncherSettings rather than the shared record, so the result proves the values
        // reached the file and are not just held in memory.
        LauncherSettings fresh;
        LoadSettings(*file, fresh);
        return fresh.Snapshot();
    }

    std::filesystem::path m_folder;
    std::unique_ptr<SettingsFile> file;
    LauncherSettings record;
    // Default search result; JavaList rows overwrite it before Open.
    std::vector<std::string> runtimes = {kJdk17, kJdk8};
    int saves = 0;
    FrontendServices services;
    FakeScheduler scheduler;
    FakeSettingsView view;
    // Declared last, so view, scheduler and services already exist when it is built; the services'
    // functions are filled in only afterwards, by the constructor body.
    SettingsWindowLogic logic{view, scheduler, services};
};

TEST_F(SettingsLogicTest, OpeningShowsTheStoredValuesAndTheRuntimesWithTheirVersions) {
    // Memory and JVM are stored empty so the test can see the hint and the placeholder that empty
    // values bring.
    Open({{kJavaPath, kJdk8},
          {kMemory, ""},
          {kJvm, ""},
          {kBackgroundImage, "/pics/雪山.png"},
          {kGameTitle, "我的世界"},
          {kAutoJoin, "mc.example.com:25565"},
          {kHigh, "480"},
          {kWide, "854"},
          {kAccountService, "https://skins.example.com"}});

    // Automatic comes first with an empty path, then each found runtime in search order: kJdk17 as
    // "version — path", kJdk8 bare because the fake gives it no version.
    const std::vector<JavaListEntry> choices = {
        {kAutomaticJava, ""}, {"17.0.15 — " + kJdk17, kJdk17}, {kJdk8, kJdk8}};
    ASSERT_EQ(view.javaList.size(), choices.size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(view.javaList[i].text, choices[i].text) << i;
        EXPECT_EQ(view.javaList[i].path, choices[i].path) << i;
    }
    // Index 0 is automatic, 1 is kJdk17, 2 is kJdk8, the stored path.
    EXPECT_EQ(view.form.javaIndex, 2);  // by the stored path
    EXPECT_EQ(view.form.background, "/pics/雪山.png");
    // An empty stored JVM line is shown as the placeholder text, not as an empty box.
    EXPECT_EQ(view.form.jvm, kJvmPlaceholder);
    EXPECT_EQ(view.form.memory, "");
    EXPECT_EQ(view.memoryHint, "2048");
    EXPECT_EQ(view.form.title, "我的世界");
    EXPECT_EQ(view.form.autoJoin, "mc.example.com:25565");
    EXPECT_EQ(view.form.high, "480");
    EXPECT_EQ(view.form.wide, "854");
    EXPECT_EQ(view.form.accountService, "https://skins.example.com");
    EXPECT_EQ(view.backgroundsStarted, 1);
}

// Which Java entry is selected on opening, by what the search found and the stored path.
struct JavaListRow {
    // Used by the name generator of the instantiation as the test's name.
    const char* name;
    std::vector<std::string> found;
    std::string storedPath;
    // Expected entry texts in list order; selected is the index the form should hold.
    std::vector<std::string> texts;
    int selected;
};

class JavaList : public SettingsLogicTest, public ::testing::WithParamInterface<JavaListRow> {};

TEST_P(JavaList, EntriesAndSelection) {
    // Must be set before Open, because the runtime search runs inside it.
    runtimes = GetParam().found;
    Open({{kJavaPath, GetParam().storedPath}});
    std::vector<std::string> texts;
    for (const JavaListEntry& choice : view.javaList) {
        texts.push_back(choice.text);
    }
    EXPECT_EQ(texts, GetParam().texts);
    EXPECT_EQ(view.form.javaIndex, GetParam().selected);
}

// Nothing found and nothing stored gives a single kNoJava entry; found runtimes with no stored
// path select automatic; a stored path the search missed is appended after the found ones and
// selected, here at index 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, JavaList,
    ::testing::Values(JavaListRow{"NoneFoundNoneStored", {}, "", {kNoJava}, 0},
                      JavaListRow{
                          "FoundNoneStoredIsAutomatic", {kJdk8}, "", {kAutomaticJava, kJdk8}, 0},
                      JavaListRow{"StoredButNotFoundKeptAsItsOwnEntry",
                                  {kJdk8},
                                  "/home/p/jdk/bin/java",
                                  {kAutomaticJava, kJdk8, "/home/p/jdk/bin/java"},
                                  2}),
    [](const ::testing::TestParamInfo<JavaListRow>& info) { return info.param.name; });

TEST_F(SettingsLogicTest, ClosingSavesTheBoxesIntoRecordAndFileOnce) {
    Open({{kJavaPath, ""},
          {kMemory, "1024"},
          {kJvm, "-Xss1m"},
          {kGameTitle, "旧标题"},
          {kHigh, "480"},
          {kWide, "854"}});
    // Index 1 is the kJdk17 entry, whose text carries the version; only the path goes into
    // javaPath.
    view.form.javaIndex = 1;  // "17.0.15 — …": the bare path is stored
    view.form.memory = "4096";
    view.form.jvm = "-Xss2m";
    view.form.title = "我的世界";
    view.form.wide = "";  // an emptied box keeps its setting
    view.form.autoJoin = "play.example.com";
    view.form.accountService = "https://skins.example.com";
    logic.OnDoneClicked();

    // Starts from default values, so any field the file never held, such as the background, must
    // still be at its default after saving.
    SettingsValues expected;
    expected.javaSelect = 1;
    expected.javaPath = kJdk17;
    expected.memory = "4096";
    expected.jvm = "-Xss2m";
    expected.gameTitle = "我的世界";
    expected.autoJoin = "play.example.com";
    expected.high = "480";
    expected.wide = "854";
    EXPECT_EQ(record.Snapshot(), expected);
    EXPECT_EQ(Reloaded(), expected);
    EXPECT_EQ(file->ReadSetting(kAccountService), "https://skins.example.com");
    EXPECT_EQ(view.closed, 1);
    EXPECT_TRUE(logic.Saved());

    // The close that follows the button's (the window system's) saves nothing again.
    view.form.memory = "8192";
    logic.OnDoneClicked();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(Reloaded().memory, "4096");
}

TEST_F(SettingsLogicTest, UntouchedBoxesSaveTheValuesAsTheyWere) {
    Open({{kJavaPath, kJdk8}, {kMemory, ""}, {kJvm, ""}, {kGameTitle, "标题"}});
    const SettingsValues before = record.Snapshot();
    logic.OnDoneClicked();
    SettingsValues expected = before;
    // Saving writes the index the stored path holds in the list built at opening (automatic,
    // kJdk17, kJdk8 gives 2), whatever index the record held before.
    expected.javaSelect = 2;  // the entry of the stored path, wherever it is now
    EXPECT_EQ(Reloaded(), expected);
    EXPECT_EQ(Reloaded().jvm, "") << "the placeholder is never stored";
}

TEST_F(SettingsLogicTest, BrowsedJavaIsAddedSelectedAndSaved) {
    Open({});
    // The path the fake view's file dialog answers with on the next question.
    view.nextChosenFile = "/home/p/jdk-21/bin/java";
    logic.OnBrowseJavaClicked();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].title, "选择您的javaw.exe");
    // Only files named like this system's Java executable.
    EXPECT_EQ(view.questions[0].fileName, HostConventions().javaExecutableName);
    EXPECT_EQ(view.questions[0].filterGlob, HostConventions().javaExecutableName);
    // Appended after automatic, kJdk17 and kJdk8, so index 3, and selected at once.
    EXPECT_EQ(view.form.javaIndex, 3);
    logic.OnDoneClicked();
    EXPECT_EQ(Reloaded().javaPath, "/home/p/jdk-21/bin/java");
    EXPECT_EQ(Reloaded().javaSelect, 3);
}

TEST_F(SettingsLogicTest, BrowsedBackgroundIsShownWithItsNoticeAndACancelChangesNothing) {
    Open({});
    logic.OnBrowseBackgroundClicked();  // cancelled
    EXPECT_EQ(view.form.background, "");
    EXPECT_TRUE(view.notices.empty());

    view.nextChosenFile = "/pics/海.jpg";
    logic.OnBrowseBackgroundClicked();
    // The cancelled question counts too, so this one is the second.
    ASSERT_EQ(view.questions.size(), 2u);
    EXPECT_EQ(view.questions[1].title, "选择您想要作为底图的图片");
    EXPECT_EQ(view.form.background, "/pics/海.jpg");
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].kind, NoticeKind::Warning);
    EXPECT_EQ(view.notices[0].title, "提示");
    EXPECT_EQ(view.notices[0].text, kAppliesAfterReload);
    logic.OnDoneClicked();
    EXPECT_EQ(Reloaded().backgroundImage, "/pics/海.jpg");
}

}  // namespace
}  // namespace tavrin::test

namespace tavrin::test {
namespace {

// The download source row: each choice is stored and shown again at the next opening.
TEST_F(SettingsLogicTest, DownloadSourceIsStoredAndShownAgain) {
    // chosen is the source index picked; address what is typed in the mirror box; stored the file
    // text expected; shownAddress what the box shows on reopening.
    struct Row {
        int chosen;
        std::string address;
        std::string stored;
        std::string shownAddress;
    };
    // Named sources store their name and ignore the mirror box; a custom mirror is stored with the
    // surrounding blanks trimmed and case, port and path kept; an IP address with a port is
    // accepted as it is.
    const Row rows[] = {
        {kBmclapiSource, "", "bmclapi", ""},
        {kCustomMirrorSource, " https://Mirror.example.com:8443/mc/ ",
         "https://Mirror.example.com:8443/mc/", "https://Mirror.example.com:8443/mc/"},
        {kCustomMirrorSource, "http://127.0.0.1:8080", "http://127.0.0.1:8080",
         "http://127.0.0.1:8080"},
        {kOfficialSource, "", "official", ""},
    };
    Open({});
    // With nothing stored, the official source is chosen and the mirror box is disabled.
    EXPECT_EQ(view.form.downloadSource, kOfficialSource);
    EXPECT_FALSE(view.mirrorEnabled);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // Each row builds a new window logic on the same view, scheduler and services, as a fresh
        // opening would.
        SettingsWindowLogic again(view, scheduler, services);
        again.Start();
        scheduler.RunAll();
        view.form.downloadSource = row.chosen;
        // The form value and the handler call together stand for the player's choice; the handler
        // alone decides whether the mirror box is enabled.
        again.OnDownloadSourceChosen(row.chosen);
        EXPECT_EQ(view.mirrorEnabled, row.chosen == kCustomMirrorSource);
        view.form.mirrorAddress = row.address;
        again.OnDoneClicked();
        EXPECT_TRUE(again.Saved());
        // The notices are never cleared in this loop, so a notice from any row fails that row and
        // every row after it.
        EXPECT_TRUE(view.notices.empty());
        EXPECT_EQ(file->ReadSetting(kDownloadSource), row.stored);

        // A second new window reads the file back, proving the choice survives a reopening.
        SettingsWindowLogic reopened(view, scheduler, services);
        reopened.Start();
        scheduler.RunAll();
        EXPECT_EQ(view.form.downloadSource, row.chosen);
        EXPECT_EQ(view.form.mirrorAddress, row.shownAddress);
        EXPECT_EQ(view.mirrorEnabled, row.chosen == kCustomMirrorSource);
    }
}

// A custom mirror must be an http(s) address: anything else is refused with a notice, the
// window stays open and nothing is saved, until the player corrects it.
TEST_F(SettingsLogicTest, MirrorAddressThatIsNoHttpUrlIsRefusedAndNothingIsSaved) {
    // Empty or blank, no scheme, other schemes, no host, a space in the host, a query string and a
    // script address must all be refused.
    const char* bad[] = {"",
                         "   ",
                         "mirror.example.com",
                         "ftp://mirror.example.com",
                         "file:///etc",
                         "https://",
                         "http:///path",
                         "https://mirror example.com",
                         "https://mirror.example.com/?q=1",
                         "javascript:alert(1)"};
    Open({{kDownloadSource, "bmclapi"}, {kGameTitle, "旧标题"}});
    for (const char* address : bad) {
        SCOPED_TRACE(address);
        // Cleared for each address so exactly one notice per refusal is counted.
        view.notices.clear();
        view.form.downloadSource = kCustomMirrorSource;
        view.form.mirrorAddress = address;
        // The title changes too, to show that a refusal saves none of the form, not only the
        // source.
        view.form.title = "新标题";
        logic.OnDoneClicked();
        EXPECT_FALSE(logic.Saved());
        EXPECT_EQ(view.closed, 0);
        ASSERT_EQ(view.notices.size(), 1u);
        EXPECT_EQ(view.notices[0].text, kBadMirrorAddress);
        EXPECT_EQ(file->ReadSetting(kDownloadSource), "bmclapi");
        EXPECT_EQ(file->ReadSetting(kGameTitle), "旧标题");
    }
    // Once the address is corrected, the same window saves every box, the title included, and
    // closes once.
    view.form.mirrorAddress = "https://mirror.example.com";
    logic.OnDoneClicked();
    EXPECT_TRUE(logic.Saved());
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(file->ReadSetting(kDownloadSource), "https://mirror.example.com");
    EXPECT_EQ(file->ReadSetting(kGameTitle), "新标题");
}

// A value set by hand that the row cannot show as it is stays as it was while the player
// leaves the row alone.
TEST_F(SettingsLogicTest, HandSetSourceIsKeptWhenTheRowIsLeftAlone) {
    // A stored value with a scheme the check refuses is shown as a custom mirror with its address
    // in the box.
    Open({{kDownloadSource, "ftp://old.example.com"}});
    EXPECT_EQ(view.form.downloadSource, kCustomMirrorSource);
    EXPECT_EQ(view.form.mirrorAddress, "ftp://old.example.com");
    // Saving with the row untouched keeps the value and raises no notice, unlike a typed ftp
    // address, which is refused.
    logic.OnDoneClicked();
    EXPECT_TRUE(logic.Saved());
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(file->ReadSetting(kDownloadSource), "ftp://old.example.com");
}

}  // namespace
}  // namespace tavrin::test
