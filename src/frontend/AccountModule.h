#pragma once

#include <functional>
#include <optional>
#include <string>

#include "account/LaunchSession.h"
#include "common/Result.h"
#include "frontend/AccountPanel.h"
#include "frontend/FrontendServices.h"
#include "launch/AuthlibAgent.h"

namespace tavrin {

class SettingsFile;

// Where the account module works: the settings file it reads and writes (shared with the
// window, which outlives the module's use), and the folders the skin and the agent jar are
// found in.
struct AccountModuleSetup {
    const SettingsFile* settings = nullptr;
    std::string programDirectory;
    std::string gameDirectory;
    // Certificate authorities to trust instead of the system's (tests with a local HTTPS
    // service); empty for the real program.
    std::string trustedCaFile;
};

// Everything the windows do that speaks to an account service or the secret store: the
// password login and its character, the Microsoft account, offline play, the remembered
// password and the skin's download. It also holds the session the logins fill, which a launch
// reads. The windows reach the network and the secret store only through this, so a window
// that nobody logs in from never loads them: on Windows it lives in tavrin-login.dll, loaded
// on the first call.
//
// Entries marked "worker" block and run off the window's thread; any thread may call any
// entry.
class AccountModule {
  public:
    virtual ~AccountModule() = default;

    // (worker) The login of the boxes: at the account service the settings name, else at
    // AuthServer. A failed login clears the session's identity.
    virtual LoginOutcome Authenticate(const std::string& eMail, const std::string& password) = 0;
    // (worker) The character at `index` of the waiting login's characters; an index outside
    // them drops the waiting login.
    virtual LoginOutcome ChooseCharacter(int index) = 0;
    // (worker) The account service the settings name; empty when none is set or found.
    virtual AccountServiceView FindAccountService() = 0;
    // (worker) The agent a launch at the account service needs; an empty jar path when the
    // settings name no service, an error when the service or its jar cannot be found.
    virtual Result<AuthlibAgent> AgentForLaunch() = 0;
    // (worker) The password remembered for `eMail` at the login's host, or empty.
    virtual std::string RecallPassword(const std::string& eMail) = 0;
    // (worker) Keeps `password` for `eMail` in the secret store; false when there is none.
    virtual bool RememberPassword(const std::string& eMail, const std::string& password) = 0;
    // The session's player as the last login left it.
    virtual LaunchSessionValues Session() = 0;

    // The Microsoft account and offline play, as AccountPanelServices describes them.
    virtual std::optional<StoredMicrosoftPlayer> StoredMicrosoft() = 0;
    virtual AccountSignIn MicrosoftSignIn(bool newDeviceLogin,
                                          const std::function<void(const DeviceCode&)>& showCode,
                                          LoginCancel& cancel) = 0;
    virtual Result<void> ForgetMicrosoftAccount() = 0;
    virtual void StartOfflineSession(const std::string& name, const std::string& uuid) = 0;
};

}  // namespace tavrin
