#pragma once

#include "account/LaunchSession.h"
#include "account/ServiceLogin.h"
#include "net/HttpClient.h"

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

class SecretStore;
class SettingsFile;

// Who logs in before a launch from the command line.
struct LaunchLogin {
    std::string userName{};                 // e-mail address; empty: the stored `User`
    std::optional<std::string> password{};  // given password; none: the remembered one
    // The character to play when the account service leaves the choice open; empty: the
    // remembered one, else none.
    std::string characterName{};
};

struct LaunchLoginResult {
    // False when there was no e-mail address or no password to log in with; the session is
    // then untouched and `status` empty.
    bool attempted = false;
    std::string status{};  // AuthenticateAccount's status text
    // The password the login used, for the launch to hide in the game's output (never to
    // print or store); empty when no login was attempted.
    std::string secretToMask{};
    // The account service of the settings, when one is set and was found.
    std::optional<AccountServiceInfo> service{};
    // The account's characters when the player has to choose one (status kChooseCharacter).
    std::vector<GameProfile> characters{};

    // The launch may go on as the session's player: kLoginSucceeded.
    bool Succeeded() const;
};

// The login a launch depends on: the session's identity is cleared, then AuthenticateAccount
// fills it; when the status is not kLoginSucceeded it is cleared again, so that neither this
// launch nor a later one starts as the player of an earlier, good login (and an answer that
// fills nothing never passes as a success on the strength of that earlier login). Returns the
// status text. Runs on the caller's thread; the password and the token are never logged or
// returned.
std::string AuthenticateForLaunch(std::string_view userName, std::string_view password,
                                  std::string_view authUrl, LaunchSession& session,
                                  const HttpTransportOptions& transport = {});

// Logs the account in and fills `session`, as the launch button does: the e-mail address and
// password come from `login`, else from the settings file (`User`) and the remembered
// password, through LoginAtAccountService (without an account service that is
// AuthenticateForLaunch at `AuthServer`; a failed login clears the session's identity).
// Never logs or returns the password or the access token. Runs on the caller's thread.
LaunchLoginResult LoginForLaunch(const SettingsFile& settings, SecretStore& store,
                                 const LaunchLogin& login, LaunchSession& session,
                                 const HttpTransportOptions& transport = {});

// The first line of `in` without its line end (CR LF or LF), for a password given on
// standard input; nullopt when the stream holds nothing at all.
std::optional<std::string> ReadPasswordLine(std::istream& in);

}  // namespace tavrin
