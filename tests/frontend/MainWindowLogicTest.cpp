// The main window's logic driven through a fake view and a scheduler with a manual clock: no
// window, no event loop.
#include "frontend/MainWindowLogic.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "FakeScheduler.h"
#include "FakeViews.h"
#include "frontend/ChangeLog.h"
#include "frontend/MainWindowTexts.h"
#include "settings/SettingKeys.h"

namespace tavrin::test {
namespace {

// A std::string copy of the caption, so that Title and the comparisons can concatenate it.
const std::string kCaption = kMainCaption;

// The title shown during a launch step. For example, Title("Steve已登录") is kCaption + " -
// Steve已登录". When the launch ends, the bare kCaption comes back.
std::string Title(const std::string& status) {
    return kCaption + " - " + status;
}

// A temporary program folder, removed afterwards.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep concurrent runs and different tests out of each
        // other's folders. Anything left from an earlier run is removed first.
        m_path = std::filesystem::temp_directory_path() /
                 ("tavrin-frontend-" + std::to_string(::getpid()) + "-" + test->name());
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    // The fixture declares folder first, so it is destroyed last, after the logic that was given
    // its path.
    ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
    std::string Path() const { return m_path.string(); }

  private:
    std::filesystem::path m_path;
};

// The logic over a fake view, a fake scheduler and services that answer from fields and
// record what they are asked.
class MainLogicTest : public ::testing::Test {
  protected:
    MainLogicTest() {
        // Empty by default; the launch test sets a game title to check what the game window is
        // retitled to.
        settings.gameTitle = "";
        // Only loadSettings is counted, so the start test can check it happens exactly once.
        // currentSettings answers without counting.
        services.loadSettings = [this] {
            ++loads;
            return settings;
        };
        services.currentSettings = [this] { return settings; };
        services.readSetting = [this](const std::string& key) {
            const auto found = stored.find(key);
            // A key that was never stored reads as an empty string.
            return found == stored.end() ? std::string() : found->second;
        };
        services.listVersions = [this] {
            ++versionLists;
            return installed;
        };
        // The list argument is ignored. startIndex picks the start's selection, with -1 used when
        // nothing is installed.
        services.startVersionIndex = [this](const std::vector<std::string>&) { return startIndex; };
        services.cachedAvatar = [](const std::string& player) { return "head of " + player; };
        services.rememberedPassword = [this] { return remembered; };
        // Login and character choice record under the mutex because the test thread reads them
        // while the launch is in flight.
        services.authenticate = [this](const std::string& eMail, const std::string& password) {
            std::lock_guard lock(mutex);
            logins.push_back(eMail + "/" + password);
            return login;
        };
        services.chooseCharacter = [this](int index) {
            std::lock_guard lock(mutex);
            chosen.push_back(index);
            return afterChoice;
        };
        // Records the inputs, replays fileReports through inputs.fileProgress, then hands each
        // road step to progress while the fake scheduler is told a worker waits on the UI. A false
        // from progress ends the launch with "stopped". Otherwise roadResult is returned; its 4242
        // reappears as the process id in "我的世界@4242".
        services.runLaunch = [this](const LaunchInputs& inputs, const LaunchProgress& progress) {
            {
                std::lock_guard lock(mutex);
                launched.push_back(inputs);
            }
            for (const DownloadProgress& files : fileReports) {
                inputs.fileProgress(files);
            }
            for (const LaunchStepReport& report : road) {
                FakeScheduler::WaitingForUi waiting(scheduler);
                if (!progress(report)) {
                    return Result<int>(MakeError("stopped"));
                }
            }
            return roadResult;
        };
        services.refreshSkin = [] { return std::string("fresh head"); };
        // Empty unless a GameEndDecision row sets gameEnd.
        services.waitForGameEnd = [this](int, std::stop_token) { return gameEnd; };
        services.saveSettingsOnExit = [this](const std::string& password, int index,
                                             const std::string& eMail) {
            savedOnExit.push_back(eMail + "/" + password + "/" + std::to_string(index));
        };
    }

    // The window's start, its first paint and the background arriving.
    void StartWindow() {
        // Start, then the first paint's work. The background callback is invoked only once it has
        // been handed to the view, then everything it queued is drained.
        logic.Start();
        logic.StartStartupWork();
        ASSERT_TRUE(scheduler.RunUntil([this] { return view.backgroundShown != nullptr; }));
        view.backgroundShown();
        scheduler.RunAll();
    }

    // Fills the boxes as a player would and presses the launch button.
    void Launch(const std::string& account = "steve@example.com",
                const std::string& password = "secret") {
        view.form.account = account;
        view.form.password = password;
        logic.OnLaunchClicked();
    }

    static LaunchStepReport JavaStep(const std::string& note) {
        // A JavaChosen step carrying the given note. The default road uses an empty note, the
        // launch tests "正在使用Java 17".
        LaunchStepReport report{LaunchStep::JavaChosen, {}, {}};
        report.java.note = note;
        return report;
    }

    TemporaryFolder folder;
    FakeScheduler scheduler;
    FakeMainView view{scheduler};
    FrontendServices services;
    std::mutex mutex;  // what the workers record

    SettingsValues settings;
    std::map<std::string, std::string> stored;
    // With startIndex 1, the start selects 1.12.2, which is what a plain Launch runs.
    std::vector<std::string> installed = {"1.7.10", "1.12.2"};
    int startIndex = 1;
    std::string remembered;
    // By default the login succeeds as Steve with no character question.
    LoginOutcome login{true, "登录成功", "Steve", {}};
    LoginOutcome afterChoice;
    std::vector<LaunchStepReport> road = {JavaStep(""), {LaunchStep::NativesExtracted, {}, {}}};
    Result<int> roadResult = 4242;
    std::vector<DownloadProgress> fileReports;  // told before the road's steps
    std::optional<GameEnd> gameEnd;
    int loads = 0;
    int versionLists = 0;
    std::vector<std::string> logins;
    std::vector<int> chosen;
    std::vector<LaunchInputs> launched;
    std::vector<std::string> savedOnExit;
    std::vector<std::string> opened;

    // Declared last, so everything it is built from already exists. The opener only records the
    // path and reports success, so the change log is never really opened.
    MainWindowLogic logic{view, scheduler, services, folder.Path(),
                          [this](const std::string& path) {
                              opened.push_back(path);
                              return Result<void>();
                          }};
};

TEST_F(MainLogicTest, StartShowsAccountVersionsHeadPasswordAndServiceAndWritesTheChangeLogOnce) {
    stored[kUser] = "steve@example.com";
    stored[kPlayerName] = "Steve";
    remembered = "remembered";
    services.accountService = [] {
        // The third field true makes the account box read "账号"; without it the label stays "邮箱",
        // as the settings test shows.
        return AccountServiceView{"方块皮肤站", "https://skins/api", true};
    };

    logic.Start();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(view.form.account, "steve@example.com");
    // Only the account is filled at Start. Versions, head, password and service wait for
    // StartStartupWork.
    EXPECT_FALSE(view.versionsShown);  // the rest waits for the first paint

    logic.StartStartupWork();
    logic.StartStartupWork();  // a second paint starts nothing again
    ASSERT_TRUE(scheduler.RunUntil([this] { return view.versionsShown && view.backgroundShown; }));
    scheduler.RunAll();
    // Startup is announced only once the background callback has been called, not when the
    // versions arrive.
    EXPECT_EQ(view.startupDone, 0) << "announced before the background has arrived";
    view.backgroundShown();
    scheduler.RunAll();
    EXPECT_EQ(view.startupDone, 1);

    EXPECT_EQ(versionLists, 1);
    EXPECT_EQ(view.versions, installed);
    EXPECT_EQ(view.selectedVersion, 1);
    EXPECT_EQ(view.avatars, std::vector<std::string>{"head of Steve"});
    EXPECT_EQ(view.form.password, "remembered");
    EXPECT_EQ(view.serviceName, "方块皮肤站");
    EXPECT_EQ(view.serviceTooltip, "https://skins/api");
    EXPECT_EQ(view.accountLabel, "账号");

    ASSERT_EQ(opened.size(), 1u);
    const std::filesystem::path changeLog =
        std::filesystem::path(std::u8string(opened[0].begin(), opened[0].end()));
    EXPECT_EQ(changeLog.parent_path(), std::filesystem::path(folder.Path()));
    const std::string name(kChangeLogFileName);
    EXPECT_EQ(changeLog.filename(), std::filesystem::path(std::u8string(name.begin(), name.end())));
    std::ifstream in(changeLog, std::ios::binary);
    // The file's contents must equal ChangeLogText() byte for byte, hence the binary stream.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), ChangeLogText());
}

TEST_F(MainLogicTest, RememberedPasswordNeverReplacesOneThePlayerTyped) {
    remembered = "remembered";
    logic.Start();
    // The player types a password after Start but before the startup work delivers the remembered
    // one.
    view.form.password = "typed";
    logic.StartStartupWork();
    scheduler.RunUntil([this] { return view.backgroundShown != nullptr; });
    view.backgroundShown();
    scheduler.RunAll();
    EXPECT_EQ(view.form.password, "typed");
}

TEST_F(MainLogicTest, NoVersionsShowTheirTextAndTheDefaultHeadForNoPlayer) {
    installed.clear();
    startIndex = -1;
    StartWindow();
    EXPECT_TRUE(view.versions.empty());
    EXPECT_EQ(view.versionsEmptyText, kNoVersions);
    // With no player name the head is asked for an empty name, giving "head of ".
    EXPECT_EQ(view.avatars, std::vector<std::string>{"head of "});
}

// A launch whose inputs are incomplete: the notice names what is missing, nothing starts.
struct MissingInputRow {
    const char* name;
    std::string account;
    std::string password;
    std::vector<std::string> installed;
    // A value other than "<start>" overwrites the box after the start has filled it.
    std::string versionText;  // what the box shows; "<start>": what the start selected
    bool loginByName;         // the account service logs in by name ("账号")
    std::string missing;
};

class MissingInput : public MainLogicTest, public ::testing::WithParamInterface<MissingInputRow> {};

TEST_P(MissingInput, NoticeNamesWhatIsMissingAndNothingStarts) {
    const MissingInputRow& row = GetParam();
    installed = row.installed;
    // A start index of 0 when versions exist, -1 when none are installed.
    startIndex = installed.empty() ? -1 : 0;
    if (row.loginByName) {
        services.accountService = [] { return AccountServiceView{"站", "https://s", true}; };
    }
    StartWindow();
    if (row.versionText != "<start>") {
        view.form.versionText = row.versionText;
    }
    Launch(row.account, row.password);
    scheduler.RunAll();

    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].kind, NoticeKind::Critical);
    EXPECT_EQ(view.notices[0].title, "提示");
    EXPECT_EQ(view.notices[0].text, std::string(kIncomplete) + "\n" + row.missing);
    EXPECT_TRUE(logins.empty());
    EXPECT_FALSE(logic.LaunchRunning());
    // No title ever changed, so no launch step began.
    EXPECT_TRUE(view.titles.empty());
}

const std::vector<std::string> kTwoVersions = {"1.7.10", "1.12.2"};

// Each row leaves out one input. The wording follows the account service: "请填写邮箱。" without a name
// login, "请填写账号。" with one.
INSTANTIATE_TEST_SUITE_P(
    Rows, MissingInput,
    ::testing::Values(
        MissingInputRow{"NothingTyped", "", "", kTwoVersions, "<start>", false,
                        "请填写邮箱和密码。"},
        MissingInputRow{"NoAccountByName", "", "pw", kTwoVersions, "<start>", true, "请填写账号。"},
        MissingInputRow{"NeitherByName", "", "", kTwoVersions, "<start>", true,
                        "请填写账号和密码。"},
        MissingInputRow{"NoEMail", "", "pw", kTwoVersions, "<start>", false, "请填写邮箱。"},
        MissingInputRow{"NoPassword", "a@b.c", "", kTwoVersions, "<start>", false, "请填写密码。"},
        MissingInputRow{
            "NoVersionsInstalled", "a@b.c", "pw", {}, "<start>", false, kNoLaunchableVersion},
        MissingInputRow{"NoVersionChosen", "a@b.c", "pw", kTwoVersions, "", false, kChooseVersion},
        MissingInputRow{"UnknownVersionTyped", "a@b.c", "pw", kTwoVersions, "1.8.9", false,
                        "没有找到版本“1.8.9”。"}),
    [](const ::testing::TestParamInfo<MissingInputRow>& info) { return info.param.name; });

TEST_F(MainLogicTest, LaunchShowsEachTitleForItsWaitThenStartsTheGame) {
    settings.gameTitle = "我的世界";
    settings.memory = "2048";
    road = {JavaStep("正在使用Java 17"), {LaunchStep::NativesExtracted, {}, {}}};
    std::vector<std::string> retitled;
    services.retitleGameWindow = [&](const std::string& title, int pid, std::stop_token) {
        {
            std::lock_guard lock(mutex);
            retitled.push_back(title + "@" + std::to_string(pid));
        }
        // RunUntil below only rechecks after a task runs, so this empty task lets it notice the
        // new entry.
        scheduler.Post([] {});  // wakes the test's pump
    };
    StartWindow();
    // The fake clock's time at the press. Each expected title below is this plus the waits that
    // come before it.
    const std::int64_t pressed = scheduler.Now();
    Launch("steve@example.com", "secret");
    EXPECT_TRUE(logic.LaunchRunning());
    logic.OnLaunchClicked();  // a second press while the first runs is ignored
    ASSERT_TRUE(scheduler.RunUntil([this] { return !view.finishes.empty(); }));

    // On the fake clock: logged-in at pressed, Java after kLoggedInWaitMs, natives one
    // kNativesWaitMs later, "正在启动游戏" another kNativesWaitMs on, and the bare caption after a
    // further kStartingWaitMs.
    const std::vector<ShownTitle> expected = {
        {pressed, Title("Steve已登录")},
        {pressed + kLoggedInWaitMs, Title("正在使用Java 17")},
        {pressed + kLoggedInWaitMs + kNativesWaitMs, Title("正在解压Native")},
        {pressed + kLoggedInWaitMs + 2 * kNativesWaitMs, Title("正在启动游戏")},
        {pressed + kLoggedInWaitMs + 2 * kNativesWaitMs + kStartingWaitMs, kCaption},
    };
    EXPECT_EQ(view.titles, expected);
    EXPECT_EQ(view.finishes, std::vector<LaunchFinish>{LaunchFinish::GameStarted});
    EXPECT_FALSE(logic.LaunchRunning());
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(logins, std::vector<std::string>{"steve@example.com/secret"});
    ASSERT_EQ(launched.size(), 1u);
    // startIndex 1 selected 1.12.2, and it is used for both the version and its natives.
    EXPECT_EQ(launched[0].versionId, "1.12.2");
    EXPECT_EQ(launched[0].nativesVersionId, "1.12.2");
    EXPECT_EQ(launched[0].settings, settings);
    // The password is handed over as the launch's only secret.
    EXPECT_EQ(launched[0].secrets, std::vector<std::string>{"secret"});
    // After the launch the head is replaced by the one refreshSkin returns.
    EXPECT_EQ(view.avatars.back(), "fresh head");

    // The keeper of the game window's title runs on a thread of its own.
    ASSERT_TRUE(scheduler.RunUntil([&] {
        std::lock_guard lock(mutex);
        return !retitled.empty();
    }));
    // The lock is held so the worker cannot append to retitled while it is compared.
    std::lock_guard lock(mutex);
    EXPECT_EQ(retitled, std::vector<std::string>{"我的世界@4242"});
}

TEST_F(MainLogicTest, VersionTypedIntoTheBoxIsTheOneLaunched) {
    StartWindow();
    // The box's text wins over the selected index.
    view.form.versionText = "1.7.10";  // the selection still points at 1.12.2
    Launch();
    ASSERT_TRUE(scheduler.RunUntil([this] { return !view.finishes.empty(); }));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].versionId, "1.7.10");
    EXPECT_EQ(launched[0].nativesVersionId, "1.7.10");
}

TEST_F(MainLogicTest, FailedLoginShowsItsNoticeAndStartsNothing) {
    login = {false, "登录失败，密码错误", "", {}};
    StartWindow();
    Launch();
    ASSERT_TRUE(scheduler.RunUntil([this] { return !view.finishes.empty(); }));
    scheduler.RunAll();

    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].kind, NoticeKind::Warning);
    EXPECT_EQ(view.notices[0].title, "提示");
    EXPECT_EQ(view.notices[0].text, "登录失败，密码错误");
    EXPECT_EQ(view.finishes, std::vector<LaunchFinish>{LaunchFinish::StoppedByLogin});
    EXPECT_TRUE(view.titles.empty());
    EXPECT_TRUE(launched.empty());
    EXPECT_FALSE(logic.LaunchRunning());

    // The player may try again at once.
    Launch();
    scheduler.RunAll();
    EXPECT_EQ(logins.size(), 2u);
}

TEST_F(MainLogicTest, CharacterQuestionChosenGoesOnWithThatCharacter) {
    // A failed outcome carrying character names asks the player to choose rather than showing a
    // notice.
    login = {false, "请选择角色", "", {"Alex", "Steve"}};
    afterChoice = {true, "登录成功", "Steve", {}};
    StartWindow();
    Launch();
    ASSERT_TRUE(scheduler.RunUntil([this] { return view.answerCharacter != nullptr; }));
    EXPECT_EQ(view.characterNames, (std::vector<std::string>{"Alex", "Steve"}));
    EXPECT_TRUE(view.notices.empty());
    EXPECT_TRUE(logic.LaunchRunning());

    // Index 1 goes to chooseCharacter, whose afterChoice outcome continues the launch as Steve.
    view.answerCharacter(1);
    ASSERT_TRUE(scheduler.RunUntil([this] { return !view.finishes.empty(); }));
    EXPECT_EQ(chosen, std::vector<int>{1});
    ASSERT_FALSE(view.titles.empty());
    EXPECT_EQ(view.titles.front().text, Title("Steve已登录"));
    EXPECT_EQ(view.finishes, std::vector<LaunchFinish>{LaunchFinish::GameStarted});
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(MainLogicTest, CharacterQuestionCancelledDropsTheLoginAndStartsNothing) {
    login = {false, "请选择角色", "", {"Alex", "Steve"}};
    StartWindow();
    Launch();
    ASSERT_TRUE(scheduler.RunUntil([this] { return view.answerCharacter != nullptr; }));
    // -1 is the cancelled answer. It still reaches chooseCharacter as -1, but nothing starts.
    view.answerCharacter(-1);
    scheduler.RunAll();
    EXPECT_EQ(chosen, std::vector<int>{-1});
    EXPECT_EQ(view.finishes, std::vector<LaunchFinish>{LaunchFinish::CharacterCancelled});
    EXPECT_TRUE(view.titles.empty());
    EXPECT_TRUE(view.notices.empty());
    EXPECT_TRUE(launched.empty());
    EXPECT_FALSE(logic.LaunchRunning());
}

TEST_F(MainLogicTest, RoadThatFailsShowsTheCaptionAndWhy) {
    // An error with a message and a path; the notice shows its Describe() below kLaunchFailed.
    roadResult = Result<int>(MakeError("找不到版本的JSON文件", "/game/versions/1.12.2"));
    StartWindow();
    Launch();
    ASSERT_TRUE(scheduler.RunUntil([this] { return !view.finishes.empty(); }));
    EXPECT_EQ(view.finishes, std::vector<LaunchFinish>{LaunchFinish::NotStarted});
    ASSERT_FALSE(view.titles.empty());
    EXPECT_EQ(view.titles.back().text, kCaption);
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_EQ(view.notices[0].kind, NoticeKind::Warning);
    EXPECT_EQ(view.notices[0].text,
              std::string(kLaunchFailed) + "\n" + roadResult.GetError().Describe());
    EXPECT_FALSE(logic.LaunchRunning());
}

TEST_F(MainLogicTest, FileStepShowsItsProgressThenGivesWayToTheNextTitle) {
    fileReports = {{3, 3, 3000, 3000, 0}};
    road = {JavaStep("正在使用Java 17"), {LaunchStep::NativesExtracted, {}, {}}};
    StartWindow();
    const std::int64_t pressed = scheduler.Now();
    Launch();
    ASSERT_TRUE(scheduler.RunUntil([this] { return !view.finishes.empty(); }));
    scheduler.RunAll();
    // This local road shadows the fixture's road member. It is the time the road begins, one
    // kLoggedInWaitMs after the press.
    const std::int64_t road = pressed + kLoggedInWaitMs;
    const std::vector<ShownTitle> expected = {
        {pressed, Title("Steve已登录")},
        {road, Title("正在补全文件… 3/3 (100%)")},
        // The file title's pause ends after the next title: it does not come back over it.
        {road, Title("正在使用Java 17")},
        {road + kNativesWaitMs, Title("正在解压Native")},
        {road + 2 * kNativesWaitMs, Title("正在启动游戏")},
        {road + 2 * kNativesWaitMs + kStartingWaitMs, kCaption},
    };
    EXPECT_EQ(view.titles, expected);
    EXPECT_EQ(view.finishes, std::vector<LaunchFinish>{LaunchFinish::GameStarted});
}

// How the game ended decides whether the crash dialog opens, and what it says.
struct GameEndRow {
    const char* name;
    GameEnd end;
    bool crashed;
    std::string summary;
    std::string output;
};

class GameEndDecision : public MainLogicTest, public ::testing::WithParamInterface<GameEndRow> {};

TEST_P(GameEndDecision, CrashDialogOnlyForACrashWithWhatItSays) {
    const GameEndRow& row = GetParam();
    // waitForGameEnd will return this end once the game has started.
    gameEnd = row.end;
    StartWindow();
    Launch();
    ASSERT_TRUE(scheduler.RunUntil([this] { return !view.gameEnds.empty(); }));
    EXPECT_EQ(view.gameEnds, std::vector<bool>{row.crashed});
    if (!row.crashed) {
        EXPECT_TRUE(view.crashReports.empty());
        return;
    }
    ASSERT_EQ(view.crashReports.size(), 1u);
    const CrashReport& report = view.crashReports[0];
    EXPECT_EQ(report.summary, row.summary);
    EXPECT_EQ(report.output, row.output);
    EXPECT_EQ(report.crashReportPath, row.end.crashReport);
    EXPECT_EQ(report.launchLogPath, row.end.launchLog);
}

using std::chrono::milliseconds;

// Each GameEnd is exit status, run time, crash report path, last output lines and launch log. The
// crash dialog opens for a written report even at exit 0, and for exit 1 after 3 s; the output is
// joined with "\n" ("a\nb") or replaced by a placeholder when empty. Exit 1 after 600 s without a
// report, and exit 0 after 3 s, open nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, GameEndDecision,
    ::testing::Values(
        GameEndRow{"ReportWritten",
                   {0, milliseconds(600000), "/g/crash-reports/c.txt", {"a", "b"}, "/g/log.txt"},
                   true,
                   "游戏崩溃了，并留下了一份崩溃报告（退出状态 0）。\n下面是游戏最后的输出，"
                   "完整的输出在启动日志里。",
                   "a\nb"},
        GameEndRow{"EarlyExitWithoutOutputOrLog",
                   {1, milliseconds(3000), "", {}, ""},
                   true,
                   "游戏启动后不久就退出了（退出状态 1）。\n下面是游戏最后的输出。",
                   "（游戏没有留下输出）"},
        GameEndRow{
            "LateFailureWithoutReport", {1, milliseconds(600000), "", {"x"}, ""}, false, "", ""},
        GameEndRow{"CleanEarlyExit", {0, milliseconds(3000), "", {}, ""}, false, "", ""}),
    [](const ::testing::TestParamInfo<GameEndRow>& info) { return info.param.name; });

// A kind of account that logs in its own way (offline play, a Microsoft account): the boxes
// are not asked for, its login replaces theirs, and a login the player cancelled starts
// nothing and tells nothing.
TEST_F(MainLogicTest, OtherKindOfAccountLogsInItsOwnWay) {
    // Holds the account kind's completion callback, so the test decides when and how its login
    // ends.
    std::function<void(const LoginOutcome&)> pending;
    logic.SetAccountKinds(
        {[] { return false; },
         [&pending](std::function<void(const LoginOutcome&)> done) { pending = std::move(done); }});
    StartWindow();
    EXPECT_TRUE(view.avatars.empty()) << "the account area shows that kind's head";

    Launch("", "");
    ASSERT_TRUE(pending != nullptr);
    EXPECT_TRUE(view.notices.empty());
    // A failed outcome with no text and no characters counts as a cancelled login: no finish, no
    // notice.
    pending({false, "", "", {}});
    scheduler.RunAll();
    EXPECT_FALSE(logic.LaunchRunning());
    EXPECT_TRUE(view.finishes.empty());
    EXPECT_TRUE(view.notices.empty());

    // Cleared so the check below proves the second press asked the kind again.
    pending = nullptr;
    Launch("", "");
    ASSERT_TRUE(pending != nullptr);
    pending({true, "", "Notch", {}});
    ASSERT_TRUE(scheduler.RunUntil([this] { return !view.finishes.empty(); }));
    EXPECT_EQ(view.titles.front().text, Title("Notch已登录"));
    EXPECT_EQ(view.finishes, std::vector<LaunchFinish>{LaunchFinish::GameStarted});
    EXPECT_TRUE(logins.empty()) << "the boxes' login was not used";
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(MainLogicTest, CloseSavesTheBoxesThenEndsTheProgram) {
    StartWindow();
    view.form.account = "alex@example.com";
    view.form.password = "pw";
    view.form.versionIndex = 0;
    logic.OnCloseClicked();
    // versionIndex 0 is saved as the trailing "/0".
    EXPECT_EQ(savedOnExit, std::vector<std::string>{"alex@example.com/pw/0"});
    EXPECT_EQ(view.programEnded, 1);
}

TEST_F(MainLogicTest, ClosedSettingsWindowAsksTheAccountServiceAgain) {
    // A default-constructed service leaves the label at "邮箱" until the service changes.
    AccountServiceView service;
    services.accountService = [&service] { return service; };
    StartWindow();
    EXPECT_EQ(view.accountLabel, "邮箱");
    logic.OnSettingsClicked();
    EXPECT_EQ(view.settingsOpened, 1);
    service = {"新皮肤站", "https://new/api", true};
    logic.OnSettingsClosed();
    scheduler.RunAll();
    EXPECT_EQ(view.serviceName, "新皮肤站");
    EXPECT_EQ(view.accountLabel, "账号");
}

TEST_F(MainLogicTest, VersionInstalledFromTheSettingsJoinsTheListAndTheBoxKeepsItsVersion) {
    StartWindow();
    ASSERT_EQ(view.form.versionText, "1.12.2");
    // Nothing installed: the list is left as the player left it.
    view.versionsShown = false;
    logic.OnSettingsClosed();
    scheduler.RunAll();
    EXPECT_FALSE(view.versionsShown);

    // The new version is listed first, so 1.12.2 moves to index 2 and the selection follows it.
    installed = {"1.21", "1.7.10", "1.12.2"};
    logic.OnSettingsClosed();
    scheduler.RunAll();
    ASSERT_TRUE(view.versionsShown);
    EXPECT_EQ(view.versions, installed);
    EXPECT_EQ(view.selectedVersion, 2);  // still 1.12.2
    EXPECT_EQ(view.form.versionText, "1.12.2");
}

TEST_F(MainLogicTest, LogButtonOpensTheOutputWindowOverTheRing) {
    GameOutputRing ring;
    StartWindow();
    logic.OnLogClicked();
    // gameOutput is unset, so there is no ring and no window opens.
    EXPECT_EQ(view.outputWindow, nullptr);  // no ring to show
    services.gameOutput = [&ring] { return &ring; };
    logic.OnLogClicked();
    EXPECT_EQ(view.outputWindow, &ring);
}

TEST(MainLogicLifetime, ResultsArrivingAfterTheLogicHasGoneAreDropped) {
    FakeScheduler scheduler;
    FakeMainView view(scheduler);
    FrontendServices services;
    services.currentSettings = [] { return SettingsValues(); };
    services.listVersions = [] { return std::vector<std::string>{"1.12.2"}; };
    services.readSetting = [](const std::string&) { return std::string(); };
    {
        // The logic lives only in this block. The startup work it queues runs after it is
        // destroyed, and that must reach nothing.
        MainWindowLogic logic(view, scheduler, services, "/nonexistent-folder/x", {});
        logic.StartStartupWork();
    }
    scheduler.RunAll();  // the versions arrive for a logic that is gone
    EXPECT_FALSE(view.versionsShown);
}

}  // namespace
}  // namespace tavrin::test
