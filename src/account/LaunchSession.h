#pragma once

#include <mutex>
#include <string>

namespace tavrin {

// The logged-in player as the launch needs it.
struct LaunchSessionValues {
    std::string playerName{};
    std::string uuid{};
    std::string accessToken{};     // secret: never logged or shown
    std::string userProperties{};  // JSON object text, e.g. {"lang":["zh"]}
    std::string userType{};        // ${user_type}: "msa" for a Microsoft account; empty: "mojang"
    std::string xuid{};            // ${auth_xuid} of a Microsoft account
    bool offline = false;          // offline play: no service knows this player or their skin
};

// The one session record of the process: filled by the login, read by the launch and the skin
// worker on other threads. Every change replaces whole fields under a lock, so a reader's
// Snapshot never holds a half-written text or a profile mixed from two logins. A login for a
// launch that fails clears the identity (ClearIdentity), so no later launch goes on as the
// player of an earlier login.
class LaunchSession {
  public:
    LaunchSessionValues Snapshot() const;

    // Name, id and access token of one login, replaced together; the player is no Microsoft
    // account and not offline.
    void SetProfile(std::string playerName, std::string uuid, std::string accessToken);
    // A Microsoft account's player, with the token's `xuid` claim; no user properties.
    void SetMicrosoftProfile(std::string playerName, std::string uuid, std::string accessToken,
                             std::string xuid);
    // Offline play as `playerName`; no user properties.
    void SetOfflineProfile(std::string playerName, std::string uuid, std::string accessToken);
    void SetUserProperties(std::string userProperties);
    void SetPlayerName(std::string playerName);
    // Empties name, id, access token and user properties together.
    void ClearIdentity();

  private:
    mutable std::mutex m_mutex;
    LaunchSessionValues m_values;
};

}  // namespace tavrin
