#pragma once

#include "account/AccountService.h"
#include "account/AgentJarPlace.h"
#include "account/CharacterLogin.h"
#include "account/LaunchSession.h"
#include "common/Result.h"
#include "net/HttpClient.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

class SettingsFile;

// Shown before the reason when the account service cannot be found.
inline constexpr const char* kServiceUnreachable = "无法连接皮肤站：";

struct ServiceLoginResult {
    // kLoginSucceeded; the texts of AuthenticateAccount and AuthenticateWithCharacters;
    // kServiceUnreachable + why.
    std::string status;
    // The account service the settings name, when it was found.
    std::optional<AccountServiceInfo> service;
    // The login waits for the player's character (status kChooseCharacter).
    std::optional<PendingCharacterLogin> pending;

    bool Succeeded() const;
};

// The login of a launch. Without `AccountService` in the settings it is AuthenticateForLaunch
// at AuthenticateUrl(settings), exactly as before. With it:
//  - the service is found through `services` (asked once per run), its API root written into
//    `AccountServiceRoot` when it changed, so a start without network still knows it;
//  - the account logs in at `AuthServer` when set by hand, else at root + "/authserver",
//    through AuthenticateWithCharacters with `characterName` (the command line's choice;
//    empty: none) and the remembered `AccountProfile`;
//  - a character chosen by name is remembered in `AccountProfile`.
// The session's identity is cleared first and filled only by a good login. Never logs or
// stores the password or a token. Runs on the caller's thread.
ServiceLoginResult LoginAtAccountService(const SettingsFile& settings,
                                         AccountServiceCache& services, std::string_view eMail,
                                         std::string_view password, std::string_view characterName,
                                         LaunchSession& session,
                                         const HttpTransportOptions& transport = {});

// The player's choice for a pending login: RefreshWithCharacter, then the choice is
// remembered in `AccountProfile`. Returns the status text.
std::string ChooseCharacter(const SettingsFile& settings, const PendingCharacterLogin& pending,
                            const GameProfile& profile, LaunchSession& session,
                            const HttpTransportOptions& transport = {});

}  // namespace tavrin
