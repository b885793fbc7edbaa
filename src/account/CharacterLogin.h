#pragma once

#include "account/LaunchSession.h"
#include "net/HttpClient.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// Status texts of a login that needs a character, besides AuthenticateAccount's.
inline constexpr const char* kNoCharacter = "这个账号还没有角色，请先在皮肤站创建一个角色。";
inline constexpr const char* kChooseCharacter = "这个账号有多个角色，请选择一个。";

// One character (game profile) of an account.
struct GameProfile {
    std::string id;
    std::string name;
};

// A login the service accepted without choosing a character: what the refresh with the
// player's choice needs. Holds the login's access token (a secret) in memory only; it is
// never logged, shown or stored.
struct PendingCharacterLogin {
    std::string authServer;   // the authentication endpoints' base, without trailing "/"
    std::string accessToken;  // secret
    std::string clientToken;
    std::vector<GameProfile> profiles;
};

// Which character to take when the service leaves the choice to the launcher.
struct CharacterWish {
    std::string name;          // asked for by name (the command line); empty: none
    std::string rememberedId;  // the profile id chosen last time; empty: none
};

struct CharacterLoginResult {
    // kLoginSucceeded; kNoCharacter; kChooseCharacter (then `pending` is set); or
    // AuthenticateAccount's texts for a refused or broken exchange.
    std::string status;
    std::optional<PendingCharacterLogin> pending;
    // The character the login ended with, when the launcher chose it (the wish); empty when
    // the service selected it or nothing was chosen.
    GameProfile chosen;

    bool Succeeded() const;
};

// The character's name the command line asked for, among `profiles` (exact, else ignoring
// ASCII letter case); nothing when none has that name.
std::optional<GameProfile> FindCharacter(const std::vector<GameProfile>& profiles,
                                         std::string_view name);

// Logs the account in at `authServer` + "/authenticate" with requestUser, as AuthenticateAccount
// does, and settles the character:
//  - the answer names a selectedProfile: that character;
//  - no availableProfiles: kNoCharacter;
//  - otherwise the wished one (by name first, else the remembered id) when it is among them,
//    through RefreshWithCharacter; else kChooseCharacter with the pending login.
// The session's identity is cleared first and filled only by a good answer, so a failure
// never leaves an earlier player in it. Runs on the caller's thread.
CharacterLoginResult AuthenticateWithCharacters(std::string_view userName,
                                                std::string_view password,
                                                std::string_view authServer,
                                                const CharacterWish& wish, LaunchSession& session,
                                                const HttpTransportOptions& transport = {});

// Calls `pending.authServer` + "/refresh" with the pending login's tokens and `profile` as
// selectedProfile; the refreshed answer (its new access token, the chosen character, the
// first user property) fills the session. The old token is replaced in memory only. A
// refused refresh clears the session's identity and returns the service's message
// (ForbiddenOperationException, IllegalArgumentException) or kLoginUnknownError; an answer
// for another character, or none, is kLoginFailed.
std::string RefreshWithCharacter(const PendingCharacterLogin& pending, const GameProfile& profile,
                                 LaunchSession& session,
                                 const HttpTransportOptions& transport = {});

}  // namespace tavrin
