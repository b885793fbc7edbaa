#pragma once

#include <optional>
#include <string>
#include <vector>

#include "account/LaunchSession.h"
#include "account/LoginForLaunch.h"

namespace tavrin {
class SettingsFile;
}

namespace tavrin::cli {

// What the login before a command-line launch answered.
struct ModuleLoginResult {
    // False when there was no e-mail address or no password to log in with.
    bool attempted = false;
    bool succeeded = false;    // the launch may go on as the session's player
    std::string status;        // the login's status text, or why the login module did not load
    std::string secretToMask;  // the password used, for the game's output mask only
    // The account service of the settings, when one is set and was found.
    std::optional<AccountServiceInfo> service;
    // The account's characters when the player has to choose one with --profile.
    std::vector<GameProfile> characters;
};

// LoginForLaunch with the desktop's secret store, run in the login module, which is loaded
// from beside the program on the first call. With `passwordFromStdin` the password is the
// first line of standard input. A module that cannot be loaded gives a failed login whose
// status says why.
ModuleLoginResult LoginForLaunchInModule(const SettingsFile& settings, const LaunchLogin& login,
                                         bool passwordFromStdin, LaunchSession& session);

// The Microsoft account's player, run in the login module (see ModuleMicrosoftCall). A module
// that cannot be loaded gives a failure whose status says why.
struct MicrosoftPlayer {
    bool succeeded = false;
    std::string status;
    std::vector<std::string> warnings;
    std::string playerName;
    std::string uuid;
    std::string accessToken;  // secret
    std::string xuid;
};
MicrosoftPlayer MicrosoftPlayerInModule(const SettingsFile& settings, bool newDeviceLogin);

}  // namespace tavrin::cli
