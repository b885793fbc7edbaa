// The account area's decisions, driven through a fake view that records what it is asked to
// show, with login services that stand in for the Microsoft chain (the window tests run the
// real chain against the local fake services).
#include "frontend/AccountPanel.h"

#include "account/MicrosoftEndpoints.h"
#include "account/OfflinePlayer.h"
#include "common/Text.h"
#include "frontend/DeviceCodePrompt.h"
#include "settings/SettingKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {
namespace {

// Records every request; work and posted tasks run at once, in order, as a window thread
// with an idle worker would run them.
class FakeView : public AccountPanelView {
  public:
    // Appends rather than overwrites, so a test can count how often the kind was shown (the start
    // test expects exactly once) and read the latest with back().
    void ShowKind(AccountKind kind) override { kinds.push_back(kind); }
    void ShowOfflineName(const std::string& name) override { offlineName = name; }
    void ShowMicrosoftAccount(const MicrosoftAccountLine& line) override { lines.push_back(line); }
    void ShowHead(const HeadChoice& head) override { heads.push_back(head); }
    void ShowNotice(const std::string& text) override { notices.push_back(text); }
    // Answers with answerYes before returning, so the panel's follow-up to the question runs
    // inside this call and a test can check its outcome at once.
    void Ask(const std::string& question, std::function<void(bool)> answer) override {
        questions.push_back(question);
        answer(answerYes);
    }
    // Keeps the shared prompt alive for inspection. With cancelWhenShown it cancels the moment the
    // prompt opens, which happens while the sign-in hook is still inside showCode, so the hook's
    // next Cancelled() check already sees it.
    void OpenDeviceCode(std::shared_ptr<DeviceCodePrompt> prompt) override {
        prompts.push_back(prompt);
        if (cancelWhenShown) {
            prompt->Cancel();  // the player presses "取消" at once
        }
    }
    // Counted, not recorded: the tests expect exactly one close per device-code sign-in, whether
    // it succeeded or was cancelled.
    void CloseDeviceCode() override { ++closes; }
    // Runs the work and then its returned delivery on the calling thread, so a whole sign-in or
    // launch login finishes inside the panel call that started it.
    void RunInBackground(std::function<std::function<void()>()> work) override {
        std::function<void()> deliver = work();
        deliver();
    }
    // Each posted task runs inline at once instead of being queued for a later pump.
    std::function<void(std::function<void()>)> WindowPoster() override {
        return [](std::function<void()> task) { task(); };
    }

    std::vector<AccountKind> kinds;
    std::string offlineName;
    std::vector<MicrosoftAccountLine> lines;
    std::vector<HeadChoice> heads;
    std::vector<std::string> notices;
    std::vector<std::string> questions;
    std::vector<std::shared_ptr<DeviceCodePrompt>> prompts;
    int closes = 0;
    // Default yes; the offline name rows set it per row to decide whether play goes on after the
    // name question.
    bool answerYes = true;
    bool cancelWhenShown = false;
};

// The fixed clock the services report and the device-code prompt starts from; countdown rows add
// their elapsed seconds to it.
constexpr std::int64_t kNow = 1'800'000'000;

// A code whose expiresIn of 900 seconds shows as 15:00 at kNow. Its code and link reappear in the
// prompt, and the QR text joins them with "?otc=".
DeviceCode SampleCode() {
    DeviceCode code;
    code.userCode = "ABCD-0042";
    code.verificationUri = "https://www.microsoft.com/link";
    code.expiresIn = 900;
    code.interval = 5;
    return code;
}

// The launcher behind the panel: settings in a map, a session record, a Microsoft chain that
// shows a code and then answers as told.
class AccountPanelTest : public ::testing::Test {
  protected:
    // Every hook reads or writes a fixture field, so a test changes the services' behaviour just
    // by setting fields. The lambdas capture `this`, so a panel must not outlive its fixture.
    AccountPanelServices Services() {
        AccountPanelServices s;
        // A missing key reads as an empty string; with no kind stored, that reads as the password
        // kind.
        s.readSetting = [this](const std::string& key) {
            auto found = settings.find(key);
            return found == settings.end() ? std::string() : found->second;
        };
        // `writes` counts each write, which lets a test prove that choosing the kind already shown
        // writes nothing.
        s.writeSetting = [this](const std::string& key, const std::string& value) {
            settings[key] = value;
            ++writes;
        };
        s.microsoftClientId = [this] { return clientId; };
        s.storedMicrosoftPlayer = [this] { return stored; };
        // Records whether the panel asked for a new device login. The fake shows the code whenever
        // a device login is needed or asked for, then checks the cancel flag.
        s.microsoftSignIn = [this](bool newDeviceLogin,
                                   const std::function<void(const DeviceCode&)>& showCode,
                                   LoginCancel& cancel) {
            deviceLogins.push_back(newDeviceLogin);
            AccountSignIn result;
            if (needsDeviceLogin || newDeviceLogin) {
                showCode(SampleCode());
                // The fake chain reports a cancel with kLoginCancelledText. The cancel test
                // expects the launch to end with an empty status, so the panel turns this into a
                // quiet stop.
                if (cancel.Cancelled()) {
                    sawCancel = true;
                    result.status = kLoginCancelledText;
                    return result;
                }
            }
            // A set `failure` ends the sign-in with that text as its status, with succeeded false
            // and the stored player left unchanged.
            if (!failure.empty()) {
                result.status = failure;
                return result;
            }
            // Success stores the player, so a later launch with needsDeviceLogin false succeeds
            // without showing another code.
            result.succeeded = true;
            result.playerName = "MsPlayer";
            result.uuid = "4d1a9b7e2f3c4a5b8c6d7e8f9a0b1c2d";
            stored = StoredMicrosoftPlayer{result.playerName, result.uuid};
            return result;
        };
        // Counts every attempt, even a refused one. An error keeps `stored`, which lets the test
        // check the panel keeps showing the player.
        s.forgetMicrosoftAccount = [this]() -> Result<void> {
            ++forgets;
            if (!forgetFailure.empty()) {
                return MakeError(forgetFailure);
            }
            stored.reset();
            return {};
        };
        // Name and UUID are joined by a space so one string comparison checks both.
        s.startOfflineSession = [this](const std::string& name, const std::string& uuid) {
            sessions.push_back(name + " " + uuid);
        };
        s.now = [] { return kNow; };
        return s;
    }

    // The outcome a launch's login handed back; nothing when it never answered.
    std::optional<AccountSignIn> LaunchLogin(AccountPanel& panel) {
        // Stays empty when the callback never runs. Because FakeView runs all work inline, a panel
        // that answers at all has answered before LoginForLaunch returns.
        std::optional<AccountSignIn> outcome;
        panel.LoginForLaunch([&outcome](const AccountSignIn& signIn) { outcome = signIn; });
        return outcome;
    }

    FakeView view;
    std::map<std::string, std::string> settings;
    int writes = 0;
    std::string clientId = "client-id";
    std::optional<StoredMicrosoftPlayer> stored;
    bool needsDeviceLogin = true;
    std::string failure;
    std::string forgetFailure;
    std::vector<bool> deviceLogins;
    bool sawCancel = false;
    int forgets = 0;
    std::vector<std::string> sessions;
};

// A raw stored setting text, the kind it must read as, and the label shown for that kind.
struct KindRow {
    const char* stored;
    AccountKind kind;
    const char* label;
};

class AccountKindSetting : public testing::TestWithParam<KindRow> {};

// Builds its own view and services with only readSetting and the client id set. Calling any other,
// empty std::function would throw std::bad_function_call, so Start gets through on these two alone
// for every row.
TEST_P(AccountKindSetting, IsReadAndShownAtTheStart) {
    const KindRow& row = GetParam();
    EXPECT_EQ(AccountKindFromSetting(row.stored), row.kind);
    EXPECT_STREQ(AccountKindLabel(row.kind), row.label);
    // What is stored for the kind reads back as the kind.
    EXPECT_EQ(AccountKindFromSetting(AccountKindSettingValue(row.kind)), row.kind);

    FakeView view;
    AccountPanelServices services;
    services.readSetting = [&](const std::string& key) {
        return key == kAccountKind ? std::string(row.stored) : std::string();
    };
    services.microsoftClientId = [] { return std::string(); };
    AccountPanel panel(view, services);
    panel.Start();
    ASSERT_EQ(view.kinds.size(), 1u);
    EXPECT_EQ(view.kinds[0], row.kind);
    EXPECT_EQ(panel.Kind(), row.kind);
}

// The rows show that surrounding blanks and a capital letter still read as the offline kind, and
// that empty or unknown texts fall back to password. Tests are named by row index, since texts
// like " Offline " or "" cannot form test names.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AccountKindSetting,
    testing::Values(KindRow{"microsoft", AccountKind::Microsoft, "微软账号"},
                    KindRow{" Offline ", AccountKind::Offline, "离线模式"},
                    KindRow{"password", AccountKind::Password, "外置登录"},
                    // A file of an older launcher has no kind: the password login it had.
                    KindRow{"", AccountKind::Password, "外置登录"},
                    KindRow{"mojang", AccountKind::Password, "外置登录"}),
    [](const testing::TestParamInfo<KindRow>& info) { return std::to_string(info.index); });

// No kind is stored, so the panel starts on the password kind, and the head uses the last player's
// name with the default skin of their UUID.
TEST_F(AccountPanelTest, AChosenKindIsRememberedAndShownWithItsHead) {
    settings[kOfflinePlayerName] = "Steve";
    settings[kPlayerName] = "LastPlayer";
    settings[kPlayerUuid] = "36532b5ec4423dbba24cc7e55d0f979a";  // even hash: Steve
    AccountPanel panel(view, Services());
    panel.Start();
    EXPECT_EQ(view.offlineName, "Steve");
    ASSERT_FALSE(view.heads.empty());
    // The password kind shows the last player's cached skin, else their default one.
    EXPECT_EQ(view.heads.back(), (HeadChoice{"LastPlayer", DefaultSkin::Steve}));

    // Taken after Start, so only ChooseKind's writes are counted; the later check shows that
    // switching to offline wrote exactly once.
    const int writesBefore = writes;
    panel.ChooseKind(AccountKind::Offline);
    EXPECT_EQ(settings[kAccountKind], "offline");
    EXPECT_EQ(view.kinds.back(), AccountKind::Offline);
    // "Steve" offline has the UUID 5627dd98-e6be-3c21-b8a8-e92344183641, whose Java hash is
    // odd: the game dresses him as Alex, and so does the head. No skin is looked up.
    EXPECT_EQ(view.heads.back(), (HeadChoice{"", DefaultSkin::Alex}));
    panel.OfflineNameEdited("Notch");  // b50ad385-…: even, Steve
    EXPECT_EQ(view.heads.back(), (HeadChoice{"", DefaultSkin::Steve}));

    // Choosing the kind shown already writes nothing.
    const int writesAfter = writes;
    panel.ChooseKind(AccountKind::Offline);
    EXPECT_EQ(writes, writesAfter);
    EXPECT_EQ(writesAfter, writesBefore + 1);

    // With nothing stored, the Microsoft kind shows an empty name with the Steve skin.
    panel.ChooseKind(AccountKind::Microsoft);
    EXPECT_EQ(settings[kAccountKind], "microsoft");
    EXPECT_EQ(view.heads.back(), (HeadChoice{"", DefaultSkin::Steve}));  // nobody signed in
}

// One offline name and how the launch login must treat it.
struct OfflineRow {
    const char* name;
    bool asked;      // the rule is put to the player first
    bool answerYes;  // what the player answers
    bool started;    // offline play goes on as `name` (trimmed)
    const char* status;
};

// Takes the fixture's services and adds a parameter, so each row runs against fresh settings and
// records.
class OfflineLaunch : public AccountPanelTest, public testing::WithParamInterface<OfflineRow> {};

TEST_P(OfflineLaunch, FollowsTheNameRule) {
    const OfflineRow& row = GetParam();
    settings[kAccountKind] = "offline";
    settings[kOfflinePlayerName] = row.name;
    view.answerYes = row.answerYes;
    AccountPanel panel(view, Services());
    panel.Start();
    // Always answered here, because the fake view runs every step inline.
    const std::optional<AccountSignIn> outcome = LaunchLogin(panel);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->succeeded, row.started);
    EXPECT_EQ(outcome->status, row.status);
    ASSERT_EQ(view.questions.size(), row.asked ? 1u : 0u);
    if (row.asked) {
        EXPECT_NE(view.questions[0].find(kOfflineNameRuleText), std::string::npos);
    }
    if (row.started) {
        // The name is used trimmed: "  Notch " plays, gets its UUID and is saved back as "Notch".
        const std::string name = TrimBlanks(row.name);
        EXPECT_EQ(outcome->playerName, name);
        EXPECT_EQ(outcome->uuid, OfflinePlayerUuid(name));
        EXPECT_EQ(sessions, std::vector<std::string>{name + " " + OfflinePlayerUuid(name)});
        EXPECT_EQ(settings[kOfflinePlayerName], name);
    } else {
        EXPECT_TRUE(sessions.empty());
    }
    EXPECT_TRUE(view.notices.empty());  // the window tells the status itself
}

// "Steve_01" (eight characters, letters, digits and an underscore) passes without a question. A
// non-Latin name, a two-character name and a nineteen-character one are all put to the player, and
// only a yes lets play go on. Blank names fail at once with the empty-name text and no question.
INSTANTIATE_TEST_SUITE_P(
    Names, OfflineLaunch,
    testing::Values(OfflineRow{"Steve_01", false, true, true, ""},
                    OfflineRow{"  Notch ", false, true, true, ""},
                    OfflineRow{"小明", true, true, true, ""},
                    OfflineRow{"ab", true, false, false, ""},
                    OfflineRow{"a_name_far_too_long", true, true, true, ""},
                    OfflineRow{"", false, true, false, kOfflineNameEmptyText},
                    OfflineRow{" \t", false, true, false, kOfflineNameEmptyText}),
    [](const testing::TestParamInfo<OfflineRow>& info) { return std::to_string(info.index); });

// With no client id the Microsoft kind cannot sign in. The line, the button's notice and a launch
// all give the same text, and the chain is never called.
TEST_F(AccountPanelTest, WithoutAClientIdTheMicrosoftKindSaysWhatToSet) {
    clientId.clear();
    settings[kAccountKind] = "microsoft";
    AccountPanel panel(view, Services());
    panel.Start();
    ASSERT_FALSE(view.lines.empty());
    EXPECT_EQ(view.lines.back().text, AccountPanel::kNoClientIdShort);
    EXPECT_EQ(view.lines.back().tooltip, kNoMicrosoftClientIdText);

    panel.MicrosoftButtonClicked();
    EXPECT_EQ(view.notices, std::vector<std::string>{kNoMicrosoftClientIdText});
    const std::optional<AccountSignIn> outcome = LaunchLogin(panel);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->status, kNoMicrosoftClientIdText);
    EXPECT_TRUE(deviceLogins.empty());
    EXPECT_TRUE(view.prompts.empty());
}

TEST_F(AccountPanelTest, SignInShowsTheCodeThenThePlayerAndSignOutForgetsThem) {
    settings[kAccountKind] = "microsoft";
    AccountPanel panel(view, Services());
    panel.Start();
    EXPECT_EQ(view.lines.back().text, AccountPanel::kNotSignedIn);
    EXPECT_EQ(view.lines.back().button, AccountPanel::kSignIn);

    // Signing in from the button always asks the chain for a new device login, seen as a single
    // true.
    panel.MicrosoftButtonClicked();
    EXPECT_EQ(deviceLogins, std::vector<bool>{true});
    ASSERT_EQ(view.prompts.size(), 1u);
    const DeviceCodePrompt& prompt = *view.prompts[0];
    EXPECT_EQ(prompt.Code(), "ABCD-0042");
    EXPECT_EQ(prompt.Link(), "https://www.microsoft.com/link");
    EXPECT_EQ(prompt.QrText(), "https://www.microsoft.com/link?otc=ABCD-0042");
    // The prompt is closed once, after the chain returned, and the line then shows the player with
    // a sign-out button.
    EXPECT_EQ(view.closes, 1);
    EXPECT_EQ(view.lines.back().text, "MsPlayer");
    EXPECT_EQ(view.lines.back().button, AccountPanel::kSignOut);
    EXPECT_TRUE(view.lines.back().buttonEnabled);
    // The head pairs the signed-in name with the default skin derived from the stored UUID.
    EXPECT_EQ(view.heads.back(), (HeadChoice{"MsPlayer", DefaultSkinForUuid(stored->uuid)}));
    EXPECT_TRUE(view.notices.empty());

    // A launch now uses the stored account: no new device login is asked for.
    needsDeviceLogin = false;
    const std::optional<AccountSignIn> launch = LaunchLogin(panel);
    ASSERT_TRUE(launch.has_value());
    EXPECT_TRUE(launch->succeeded);
    EXPECT_EQ(deviceLogins, (std::vector<bool>{true, false}));
    EXPECT_EQ(view.prompts.size(), 1u);

    // "退出" that the store refuses keeps the player and says why.
    forgetFailure = "the store is locked";
    panel.MicrosoftButtonClicked();
    EXPECT_EQ(forgets, 1);
    EXPECT_EQ(view.lines.back().text, "MsPlayer");
    ASSERT_EQ(view.notices.size(), 1u);
    EXPECT_NE(view.notices[0].find("the store is locked"), std::string::npos);

    // The same button now signs out: the stored player is cleared and the line and head go back to
    // the not-signed-in state.
    forgetFailure.clear();
    panel.MicrosoftButtonClicked();
    EXPECT_EQ(forgets, 2);
    EXPECT_FALSE(stored.has_value());
    EXPECT_EQ(view.lines.back().text, AccountPanel::kNotSignedIn);
    EXPECT_EQ(view.lines.back().button, AccountPanel::kSignIn);
    EXPECT_EQ(view.heads.back(), (HeadChoice{"", DefaultSkin::Steve}));
}

// A player kept from an earlier run is shown at Start without any sign-in.
TEST_F(AccountPanelTest, TheStoredPlayerIsShownAtTheStart) {
    settings[kAccountKind] = "microsoft";
    stored = StoredMicrosoftPlayer{"Kept", "5627dd98e6be3c21b8a8e92344183641"};  // odd: Alex
    AccountPanel panel(view, Services());
    panel.Start();
    EXPECT_EQ(view.lines.back().text, "Kept");
    EXPECT_EQ(view.lines.back().button, AccountPanel::kSignOut);
    EXPECT_EQ(view.heads.back(), (HeadChoice{"Kept", DefaultSkin::Alex}));
}

// The prompt is cancelled as soon as it opens, inside showCode, before the chain checks for a
// cancel.
TEST_F(AccountPanelTest, CancelStopsTheLoginAndTheLaunchQuietly) {
    settings[kAccountKind] = "microsoft";
    view.cancelWhenShown = true;
    AccountPanel panel(view, Services());
    panel.Start();
    const std::optional<AccountSignIn> launch = LaunchLogin(panel);
    ASSERT_TRUE(launch.has_value());
    // The chain saw the cancel through the prompt, and the launch stops with nothing to tell.
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(launch->succeeded);
    EXPECT_EQ(launch->status, "");
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(view.closes, 1);
    // After the cancel no login counts as running, and the button is enabled again, so the player
    // can retry.
    EXPECT_FALSE(panel.MicrosoftLoginRunning());
    EXPECT_EQ(view.lines.back().text, AccountPanel::kNotSignedIn);
    EXPECT_TRUE(view.lines.back().buttonEnabled);
}

// A failure at sign-in leaves a single notice and no stored player; a later launch fails with the
// same status.
TEST_F(AccountPanelTest, AFailedSignInIsToldAndChangesNothing) {
    settings[kAccountKind] = "microsoft";
    failure = "此微软账号没有 Xbox 个人资料。";
    AccountPanel panel(view, Services());
    panel.Start();
    panel.MicrosoftButtonClicked();
    EXPECT_EQ(view.notices, std::vector<std::string>{failure});
    EXPECT_EQ(view.lines.back().text, AccountPanel::kNotSignedIn);
    const std::optional<AccountSignIn> launch = LaunchLogin(panel);
    ASSERT_TRUE(launch.has_value());
    EXPECT_FALSE(launch->succeeded);
    EXPECT_EQ(launch->status, failure);
}

// Seconds elapsed since kNow, and the seconds left and text expected then.
struct CountdownRow {
    std::int64_t elapsed;
    int secondsLeft;
    const char* text;
};

class DeviceCodeCountdown : public testing::TestWithParam<CountdownRow> {};

// The prompt counts from kNow against the code's 900 seconds. The countdown floors at zero, and
// the text is minutes and two-digit seconds. Cancelling the prompt sets the shared LoginCancel,
// which is how a running chain holding that flag sees it.
TEST_P(DeviceCodeCountdown, CountsDownToTheCodesExpiry) {
    const CountdownRow& row = GetParam();
    auto cancel = std::make_shared<LoginCancel>();
    DeviceCodePrompt prompt(SampleCode(), kNow, cancel);
    EXPECT_EQ(prompt.SecondsLeft(kNow + row.elapsed), row.secondsLeft);
    EXPECT_EQ(prompt.CountdownText(kNow + row.elapsed), row.text);
    EXPECT_FALSE(cancel->Cancelled());
    prompt.Cancel();
    EXPECT_TRUE(cancel->Cancelled());
    EXPECT_TRUE(prompt.Cancelled());
}

// After 61 seconds, 900 - 61 = 839 remain, shown as 13:59. At 900 seconds and beyond, both the
// count and the text stay at the expired state.
INSTANTIATE_TEST_SUITE_P(Moments, DeviceCodeCountdown,
                         testing::Values(CountdownRow{0, 900, "代码将在 15:00 后失效"},
                                         CountdownRow{61, 839, "代码将在 13:59 后失效"},
                                         CountdownRow{899, 1, "代码将在 0:01 后失效"},
                                         CountdownRow{900, 0, "代码已失效，请取消后重新登录。"},
                                         CountdownRow{5000, 0, "代码已失效，请取消后重新登录。"}),
                         [](const testing::TestParamInfo<CountdownRow>& info) {
                             // Rows are named by index, since their texts are not valid test
                             // names.
                             return std::to_string(info.index);
                         });

}  // namespace
}  // namespace tavrin
