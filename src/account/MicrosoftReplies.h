#pragma once

#include "common/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Readers of the Microsoft login chain's answers. Each takes the HTTP status and the body as
// they came and never asks the network, so each can be fed any bytes (fuzz/).
namespace tavrin {

// The device code the player types at the verification page.
struct DeviceCode {
    std::string deviceCode;       // secret: only for polling
    std::string userCode;         // what the player types
    std::string verificationUri;  // where the player types it
    int expiresIn = 900;          // seconds the code stays good
    int interval = 5;             // seconds to wait between polls, at least 1
    std::string message;          // the service's own sentence, may be empty
};

// The device-code answer; an error names what was missing or what the service said.
Result<DeviceCode> ReadDeviceCodeReply(int httpStatus, std::string_view body);

// What one answer of the token endpoint means (polling or refreshing).
enum class TokenAnswer {
    Granted,   // the tokens are there
    Pending,   // the player has not finished yet: wait and poll again
    SlowDown,  // poll again, 5 seconds more between polls from now on
    Declined,  // the player declined: stop
    Expired,   // the code expired: stop
    BadCode,   // the service does not know the code: stop
    Refused,   // a refresh token the service refuses (revoked, expired): log in again
    Failed,    // anything else: stop with the service's words
};

struct TokenReply {
    TokenAnswer answer = TokenAnswer::Failed;
    std::string accessToken;   // secret
    std::string refreshToken;  // secret; may be empty on a refresh that rotates nothing
    int expiresIn = 0;
    std::string error;        // `error` code of the answer, or the HTTP status
    std::string description;  // `error_description`, may be empty
};

// An answer of POST …/oauth2/v2.0/token. Errors come as HTTP 400 with a JSON body, so the
// body is read whatever the status.
TokenReply ReadTokenReply(int httpStatus, std::string_view body);

// A token of Xbox Live (user or XSTS) with the user hash it belongs to.
struct XboxToken {
    std::string token;  // secret
    std::string userHash;
};

// An answer of …/user/authenticate or …/xsts/authorize. HTTP 401 with `XErr` becomes the
// player's message for that number (XboxErrorText); other failures say the status.
Result<XboxToken> ReadXboxReply(int httpStatus, std::string_view body);

// The `XErr` of an Xbox answer, read as an unsigned 64-bit number (the values exceed 32
// bits); nullopt when there is none.
std::optional<std::uint64_t> ReadXboxErrorNumber(std::string_view body);

// What the player is told, and what to do, for an XSTS error number.
std::string XboxErrorText(std::uint64_t xerr);

// The Minecraft services' token.
struct MinecraftToken {
    std::string accessToken;  // secret
    int expiresIn = 0;
};

// An answer of …/authentication/login_with_xbox; 403 means the application is not allowed to
// use the Minecraft services yet.
Result<MinecraftToken> ReadMinecraftLoginReply(int httpStatus, std::string_view body);

// The player as the Minecraft services know them.
struct MinecraftProfile {
    std::string id;  // 32 hex digits
    std::string name;
};

// Why a profile answer gave no player.
enum class ProfileMissing {
    NotFound,  // HTTP 404: no game, or no name yet (the entitlements tell which)
    Other,
};

// An answer of GET …/minecraft/profile. On failure `missing` says whether it was a 404.
Result<MinecraftProfile> ReadMinecraftProfileReply(int httpStatus, std::string_view body,
                                                   ProfileMissing* missing = nullptr);

// Whether an answer of GET …/entitlements/mcstore lists the Java game (an item named
// `game_minecraft` or `product_minecraft`).
bool EntitlementsOwnTheGame(int httpStatus, std::string_view body);

// The text of claim `name` in the payload of a JSON web token (header.payload.signature,
// Base64url); empty when there is none or the token is not one.
std::string JwtClaim(std::string_view token, std::string_view name);

// Texts of the chain's endings.
inline constexpr const char* kDeviceLoginDeclinedText = "你在微软的页面上拒绝了这次登录。";
inline constexpr const char* kDeviceLoginExpiredText = "登录码已过期，请重新登录。";
inline constexpr const char* kDeviceLoginBadCodeText = "微软不认识这个登录码，请重新登录。";
inline constexpr const char* kRefreshRefusedText = "微软账号的登录已失效，请重新登录。";
inline constexpr const char* kMinecraftAppNotAllowedText =
    "Minecraft 服务拒绝了这个微软应用（HTTP 403）：新的应用需先在 https://aka.ms/mce-reviewappid "
    "申请使用 Minecraft 服务，获准后才能登录。";
inline constexpr const char* kOwnsNoGameText =
    "这个微软账号没有购买 Minecraft Java 版。请用购买了游戏的账号登录，或使用离线模式。";
inline constexpr const char* kNoPlayerNameText =
    "这个微软账号已拥有 Minecraft，但还没有设置玩家名。请先在 minecraft.net 登录并设置玩家名，"
    "然后再登录。";
inline constexpr const char* kUserHashChangedText =
    "Xbox Live 的两次回答不属于同一个用户，登录已停止。";

}  // namespace tavrin
