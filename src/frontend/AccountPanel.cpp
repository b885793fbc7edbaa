/*
 * Drives the account area: it holds the chosen kind, the offline name, the known Microsoft player
 * and a busy flag, and turns them into what the view shows through ShowMicrosoftLine and
 * ShowHeadOfKind, which each state change calls again. Start runs first to load the kind and name
 * from settings. Blocking work (the secret store, the Microsoft login, the sign-out) goes through
 * RunInBackground, and the task it returns updates the state back on the window's thread.
 * m_microsoftBusy keeps two Microsoft operations from running at once and disables the row's
 * button. LoginForLaunch settles offline play at once and hands the Microsoft kind to
 * RunMicrosoftLogin.
 */
#include "frontend/AccountPanel.h"

#include "account/MicrosoftEndpoints.h"
#include "account/OfflinePlayer.h"
#include "common/Text.h"
#include "frontend/DeviceCodePrompt.h"
#include "settings/SettingKeys.h"

namespace tavrin {

AccountPanel::AccountPanel(AccountPanelView& view, AccountPanelServices services)
    : m_view(view), m_services(std::move(services)) {}

AccountPanel::~AccountPanel() {
    // Only the latest login's cancel is kept here; cancelling it stops its polling and also keeps
    // its device-code dialog from opening, since the posted task checks the prompt's Cancelled
    // first.
    if (m_loginCancel) {
        m_loginCancel->Cancel();
    }
}

void AccountPanel::Start() {
    m_kind = AccountKindFromSetting(m_services.readSetting(kAccountKind));
    m_offlineName = m_services.readSetting(kOfflinePlayerName);
    m_view.ShowKind(m_kind);
    m_view.ShowOfflineName(m_offlineName);
    ShowMicrosoftLine();
    ShowHeadOfKind();
    // With no client id the Microsoft row already says why, and with no stored-player service
    // there is nothing to ask.
    if (m_services.microsoftClientId().empty() || !m_services.storedMicrosoftPlayer) {
        return;
    }
    // The secret store may take a moment to answer.
    m_view.RunInBackground([stored = m_services.storedMicrosoftPlayer, this] {
        // Runs on the worker; only the optional player crosses to the window's thread, captured by
        // value in the returned task.
        std::optional<StoredMicrosoftPlayer> player = stored();
        return std::function<void()>([this, player] {
            if (m_microsoftBusy) {
                return;  // a login that started meanwhile tells its own player
            }
            m_microsoftPlayer = player;
            ShowMicrosoftLine();
            ShowHeadOfKind();
        });
    });
}

void AccountPanel::ChooseKind(AccountKind kind) {
    // Choosing the current kind again writes no setting and redraws nothing.
    if (kind == m_kind) {
        return;
    }
    m_kind = kind;
    m_services.writeSetting(kAccountKind, AccountKindSettingValue(kind));
    m_view.ShowKind(kind);
    ShowHeadOfKind();
}

void AccountPanel::OfflineNameEdited(const std::string& name) {
    m_offlineName = name;
    // Only the offline head depends on the name; for other kinds the edit is just remembered.
    if (m_kind == AccountKind::Offline) {
        ShowHeadOfKind();
    }
}

void AccountPanel::ShowMicrosoftLine() {
    MicrosoftAccountLine line;
    if (m_services.microsoftClientId().empty()) {
        line.text = kNoClientIdShort;
        line.tooltip = kNoMicrosoftClientIdText;
        line.button = kSignIn;
    } else if (m_microsoftBusy) {
        line.text = kSigningIn;
        // During a sign-out the player is still set, so the disabled button reads 退出; during a
        // sign-in it reads 登录.
        line.button = m_microsoftPlayer ? kSignOut : kSignIn;
        line.buttonEnabled = false;
    } else if (m_microsoftPlayer) {
        line.text = m_microsoftPlayer->name;
        line.button = kSignOut;
    } else {
        line.text = kNotSignedIn;
        line.button = kSignIn;
    }
    m_view.ShowMicrosoftAccount(line);
}

void AccountPanel::ShowHeadOfKind() {
    HeadChoice head;
    switch (m_kind) {
        case AccountKind::Offline: {
            // Offline play has no skin of its own: the game gives the default one its UUID
            // selects, and so does the head.
            const std::string name = TrimBlanks(m_offlineName);
            // Example: a name of only blanks trims to empty and shows Steve; " ab " trims to "ab"
            // and shows the default skin that name's offline UUID selects.
            head.defaultSkin =
                name.empty() ? DefaultSkin::Steve : DefaultSkinForUuid(OfflinePlayerUuid(name));
            break;
        }
        case AccountKind::Microsoft:
            // Without a known Microsoft player the head stays the Steve default with no cached
            // skin.
            if (m_microsoftPlayer) {
                head.cachedSkinOf = m_microsoftPlayer->name;
                head.defaultSkin = DefaultSkinForUuid(m_microsoftPlayer->uuid);
            }
            break;
        case AccountKind::Password:
            // The password kind takes its player from the name and UUID kept in settings.
            head.cachedSkinOf = m_services.readSetting(kPlayerName);
            head.defaultSkin = DefaultSkinForUuid(m_services.readSetting(kPlayerUuid));
            break;
    }
    m_view.ShowHead(head);
}

void AccountPanel::MicrosoftButtonClicked() {
    if (m_microsoftBusy) {
        return;
    }
    if (m_services.microsoftClientId().empty()) {
        m_view.ShowNotice(kNoMicrosoftClientIdText);
        return;
    }
    if (!m_microsoftPlayer) {
        // Signing in from the button always forces a new device login (true); only a failure with
        // a status is shown, since a cancelled login leaves status empty.
        RunMicrosoftLogin(true, [this](const AccountSignIn& signIn) {
            if (!signIn.succeeded && !signIn.status.empty()) {
                m_view.ShowNotice(signIn.status);
            }
        });
        return;
    }
    // "退出": the tokens leave the store; the player signs in anew next time.
    m_microsoftBusy = true;
    ShowMicrosoftLine();
    m_view.RunInBackground([forget = m_services.forgetMicrosoftAccount, this] {
        Result<void> forgotten = forget();
        std::string failure = forgotten ? std::string() : forgotten.GetError().Describe();
        return std::function<void()>([this, failure] {
            m_microsoftBusy = false;
            // On failure the player is kept and the row shows it unchanged, with the error's
            // description in a notice.
            if (failure.empty()) {
                m_microsoftPlayer.reset();
            }
            ShowMicrosoftLine();
            ShowHeadOfKind();
            if (!failure.empty()) {
                m_view.ShowNotice("无法从系统的密钥存储中删除微软账号：" + failure);
            }
        });
    });
}

void AccountPanel::LoginForLaunch(std::function<void(const AccountSignIn&)> done) {
    if (m_kind == AccountKind::Offline) {
        // The trimmed name is what gets checked, stored and played with.
        const std::string name = TrimBlanks(m_offlineName);
        switch (CheckOfflinePlayerName(name)) {
            case OfflineNameCheck::Empty: {
                AccountSignIn refused;
                refused.status = kOfflineNameEmptyText;
                done(refused);
                return;
            }
            case OfflineNameCheck::Unusual:
                // Single play takes such a name; the player decides.
                m_view.Ask(
                    std::string(kOfflineNameRuleText) + "\n\n仍要以“" + name + "”进入游戏吗？",
                    [this, name, done](bool yes) {
                        if (yes) {
                            StartOffline(name, done);
                        } else {
                            done(AccountSignIn{});  // nothing to tell: the player said no
                        }
                    });
                return;
            case OfflineNameCheck::Usual:
                StartOffline(name, done);
                return;
        }
    }
    if (m_kind == AccountKind::Microsoft) {
        if (m_services.microsoftClientId().empty()) {
            AccountSignIn refused;
            refused.status = kNoMicrosoftClientIdText;
            done(refused);
            return;
        }
        // A running login (from the button or an earlier launch) is not joined; this launch is
        // refused with a wait message.
        if (m_microsoftBusy) {
            AccountSignIn refused;
            refused.status = "微软账号正在登录，请稍候。";
            done(refused);
            return;
        }
        // false: the stored account is used, with the device login only when the service needs it.
        RunMicrosoftLogin(false, std::move(done));
        return;
    }
    // Any kind other than offline or Microsoft reaches here and is reported as not run.
    AccountSignIn wrongKind;
    wrongKind.status = "外置登录由窗口自己的登录完成。";
    done(wrongKind);
}

void AccountPanel::StartOffline(const std::string& name,
                                const std::function<void(const AccountSignIn&)>& done) {
    AccountSignIn started;
    started.succeeded = true;
    started.playerName = name;
    started.uuid = OfflinePlayerUuid(name);
    // The trimmed name replaces the stored setting; done then runs synchronously, still on the
    // window's thread.
    m_services.writeSetting(kOfflinePlayerName, name);
    m_services.startOfflineSession(name, started.uuid);
    done(started);
}

void AccountPanel::RunMicrosoftLogin(bool newDeviceLogin,
                                     std::function<void(const AccountSignIn&)> done) {
    m_microsoftBusy = true;
    ShowMicrosoftLine();
    // A fresh cancel for each login, shared by the worker, the prompt and the panel, so the
    // dialog's 取消 or the destructor can stop the polling.
    auto cancel = std::make_shared<LoginCancel>();
    m_loginCancel = cancel;
    // Called on the worker when the service hands out a code: the dialog opens on the
    // window's thread, unless the login was cancelled meanwhile.
    auto showCode = [post = m_view.WindowPoster(), now = m_services.now, cancel,
                     this](const DeviceCode& code) {
        // Built on the worker with now() taken as the code arrives, so the countdown starts from
        // that moment.
        auto prompt = std::make_shared<DeviceCodePrompt>(code, now(), cancel);
        post([this, prompt] {
            if (!prompt->Cancelled()) {
                m_view.OpenDeviceCode(prompt);
            }
        });
    };
    m_view.RunInBackground([signIn = m_services.microsoftSignIn, showCode, cancel, newDeviceLogin,
                            done = std::move(done), this] {
        AccountSignIn result = signIn(newDeviceLogin, showCode, *cancel);
        // Clearing the status of a cancelled failure is what lets callers tell a cancel apart:
        // MicrosoftButtonClicked then shows no notice.
        if (!result.succeeded && cancel->Cancelled()) {
            result.status.clear();  // the player pressed "取消": nothing to tell
        }
        return std::function<void()>([this, result, done] {
            // Closed on every outcome, whether or not a code was ever shown.
            m_view.CloseDeviceCode();
            m_microsoftBusy = false;
            if (result.succeeded) {
                m_microsoftPlayer = StoredMicrosoftPlayer{result.playerName, result.uuid};
            }
            ShowMicrosoftLine();
            ShowHeadOfKind();
            // Warnings are joined one per line, e.g. {"a","b"} gives "a\nb"; after a failure none
            // are shown.
            if (result.succeeded && !result.warnings.empty()) {
                std::string text;
                for (const std::string& warning : result.warnings) {
                    text += (text.empty() ? "" : "\n") + warning;
                }
                m_view.ShowNotice(text);
            }
            // done runs last, once the row and head already show the result.
            done(result);
        });
    });
}

// Sets only the quick entries: the empty client id makes Start, MicrosoftButtonClicked and
// LoginForLaunch stop before any Microsoft worker entry is called, and every setting reads as an
// empty string.
AccountPanelServices PasswordOnlyAccountServices() {
    AccountPanelServices services;
    services.readSetting = [](const std::string&) { return std::string(); };
    services.writeSetting = [](const std::string&, const std::string&) {};
    services.microsoftClientId = [] { return std::string(); };
    services.now = [] { return std::int64_t{0}; };
    return services;
}

}  // namespace tavrin
