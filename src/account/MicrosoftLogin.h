#pragma once

#include "account/LoginCancel.h"
#include "account/MicrosoftEndpoints.h"
#include "account/MicrosoftReplies.h"
#include "common/Result.h"
#include "net/HttpClient.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// The Microsoft login chain over the HTTP client: device code, tokens, Xbox Live, XSTS, the
// Minecraft services. Every call runs on the caller's thread; tokens are never logged.
namespace tavrin {

// Where the chain speaks and as which application.
struct MicrosoftServices {
    MicrosoftHosts hosts;
    std::string clientId;
    HttpTransportOptions transport{};
};

// What the login hands on once Microsoft has granted it.
struct MicrosoftTokens {
    std::string accessToken;   // secret; lives about an hour
    std::string refreshToken;  // secret; empty when the answer rotated none
};

// A signed-in player of the Minecraft services.
struct MinecraftSignIn {
    std::string playerName;
    std::string uuid;            // 32 hex digits
    std::string accessToken;     // secret
    std::int64_t expiresAt = 0;  // seconds since the epoch
    std::string xuid;            // the token's `xuid` claim; may be empty
    // Set when the tokens could not be kept in the secret store: the player plays this once,
    // and the next launch asks for the login again. Empty otherwise.
    std::string notKept;
};

inline constexpr const char* kMicrosoftScope = "XboxLive.signin offline_access";
inline constexpr const char* kLoginCancelledText = "登录已取消。";

// POST …/consumers/oauth2/v2.0/devicecode for the Xbox Live scope with offline access.
Result<DeviceCode> RequestDeviceCode(const MicrosoftServices& services);

// Polls the token endpoint until the player finishes (or declines) at the verification page,
// the code expires (its own answer, or `expiresIn` seconds after the code came), or `cancel`
// is set. Waits the code's interval between polls, 5 seconds more after each `slow_down`.
Result<MicrosoftTokens> PollDeviceCode(const MicrosoftServices& services, const DeviceCode& code,
                                       LoginCancel& cancel);

// A new access token from a refresh token; the answer's refresh token replaces the old one.
// A refused refresh token gives an error of kRefreshRefusedText (the player logs in again);
// `refused` then says so.
Result<MicrosoftTokens> RefreshMicrosoftTokens(const MicrosoftServices& services,
                                               const std::string& refreshToken,
                                               bool* refused = nullptr);

// Xbox Live, XSTS, login_with_xbox and the profile for a Microsoft access token. A missing
// profile (404) asks the entitlements whether the account owns the game, to say which of
// "no game" or "no player name yet" it is. `now` is seconds since the epoch.
Result<MinecraftSignIn> SignInToMinecraft(const MicrosoftServices& services,
                                          const std::string& microsoftAccessToken,
                                          std::int64_t now);

}  // namespace tavrin
