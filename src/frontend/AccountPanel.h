#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/MicrosoftLogin.h"
#include "common/Result.h"
#include "frontend/AccountKind.h"
#include "frontend/AccountPanelView.h"

namespace tavrin {

// The outcome of a login the account area ran.
struct AccountSignIn {
    bool succeeded = false;
    // Why it failed, for the player; empty when the player cancelled it (nothing to tell).
    std::string status;
    std::string playerName;
    std::string uuid;                   // 32 hex digits
    std::vector<std::string> warnings;  // shown to the player; the login went on
};

// The Microsoft account kept in the secret store, as the account area names it.
struct StoredMicrosoftPlayer {
    std::string name;
    std::string uuid;
};

// What the account area needs of the rest of the launcher. Entries marked "worker" may block
// and are called off the window's thread; the others are quick.
struct AccountPanelServices {
    std::function<std::string(const std::string& key)> readSetting;
    std::function<void(const std::string& key, const std::string& value)> writeSetting;
    // The Microsoft application id in use; empty when neither the settings nor the build have
    // one.
    std::function<std::string()> microsoftClientId;
    // (worker) The player of the stored Microsoft account; nothing when none is stored.
    std::function<std::optional<StoredMicrosoftPlayer>()> storedMicrosoftPlayer;
    // (worker) The Microsoft player, made the session's player: the stored account (refreshed
    // as needed, the device login when it must), or with `newDeviceLogin` always a new device
    // login. `showCode` is called on the worker when a device code is to be shown; `cancel`
    // stops the polling.
    std::function<AccountSignIn(bool newDeviceLogin,
                                const std::function<void(const DeviceCode&)>& showCode,
                                LoginCancel& cancel)>
        microsoftSignIn;
    // (worker) Removes every token of the Microsoft account from the secret store.
    std::function<Result<void>()> forgetMicrosoftAccount;
    // Makes offline play with `name` and `uuid` the session's player, with a fresh token.
    std::function<void(const std::string& name, const std::string& uuid)> startOfflineSession;
    // Seconds since the epoch.
    std::function<std::int64_t()> now;
};

// The services of a window built without account services: it keeps to the password kind,
// stores nothing, and runs no login but the window's own.
AccountPanelServices PasswordOnlyAccountServices();

// The account area of the main window: the kind choice ("微软账号", "外置登录", "离线模式"),
// remembered in AccountKind; offline play's "玩家名"; the Microsoft player with "登录" or
// "退出"; the head of every kind; and the login a launch starts with.
//
// Window thread only. The view must outlive the panel's pending work, which it guarantees by
// dropping tasks that arrive after it is gone (AccountPanelView).
class AccountPanel {
  public:
    static constexpr const char* kSignIn = "登录";
    static constexpr const char* kSignOut = "退出";
    static constexpr const char* kNotSignedIn = "尚未登录";
    static constexpr const char* kNoClientIdShort = "这个版本没有微软应用 ID";
    static constexpr const char* kSigningIn = "正在登录……";

    AccountPanel(AccountPanelView& view, AccountPanelServices services);
    // A Microsoft login still waiting for the player stops polling: nobody is left to tell.
    ~AccountPanel();
    AccountPanel(const AccountPanel&) = delete;
    AccountPanel& operator=(const AccountPanel&) = delete;

    // Shows the stored kind, the offline name, the Microsoft row and the head; asks the secret
    // store for the Microsoft player in the background.
    void Start();

    AccountKind Kind() const { return m_kind; }
    // The player picked another kind: remembered at once, its rows and head shown.
    void ChooseKind(AccountKind kind);
    // The "玩家名" box changed.
    void OfflineNameEdited(const std::string& name);
    // "登录" or "退出" of the Microsoft row.
    void MicrosoftButtonClicked();
    // True while a Microsoft login runs (its dialog may be open).
    bool MicrosoftLoginRunning() const { return m_microsoftBusy; }

    // The login a launch of the offline or Microsoft kind starts with; `done` runs on the
    // window's thread once it is decided. Offline: an empty name is refused, a name outside
    // the usual rule is asked about first. Microsoft: the stored account, or the device login.
    // The password kind is the window's own login and is not run here.
    void LoginForLaunch(std::function<void(const AccountSignIn&)> done);

  private:
    void ShowMicrosoftLine();
    void ShowHeadOfKind();
    void StartOffline(const std::string& name,
                      const std::function<void(const AccountSignIn&)>& done);
    void RunMicrosoftLogin(bool newDeviceLogin, std::function<void(const AccountSignIn&)> done);

    AccountPanelView& m_view;
    AccountPanelServices m_services;
    AccountKind m_kind = AccountKind::Password;
    std::string m_offlineName;
    std::optional<StoredMicrosoftPlayer> m_microsoftPlayer;
    bool m_microsoftBusy = false;
    std::shared_ptr<LoginCancel> m_loginCancel;  // of the latest Microsoft login
};

}  // namespace tavrin
