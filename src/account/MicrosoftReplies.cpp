/*
 * Turns the HTTP status and body of each answer in the Microsoft login chain into typed results,
 * without any network access. Most readers first require the body to parse as a JSON object
 * through JsonObject; a few statuses decide on their own, such as 403 on the Minecraft login and
 * 404 on the profile. Lifetimes pass through Seconds, which substitutes a fallback for each field
 * when the value is missing or out of range. Token answers are sorted into TokenAnswer values that
 * the polling and refresh loops switch on, and Xbox error numbers map to fixed messages for the
 * player.
 */
#include "account/MicrosoftReplies.h"

#include "common/Encoding.h"
#include "common/JsonDocument.h"
#include "common/Text.h"

#include <charconv>
#include <cmath>

namespace tavrin {
namespace {

// A parsed body that is a JSON object, else nullopt.
std::optional<JsonDocument> JsonObject(std::string_view body) {
    // Arrays, scalars and unparseable text all give nullopt, so the readers can look up keys
    // afterwards without checking the root type.
    JsonDocument document;
    if (!document.Parse(body) || document.TypeOf("") != JsonValueType::Object) {
        return std::nullopt;
    }
    return document;
}

// A whole number of seconds from `path`, or `fallback` when it is missing, not a number or
// outside 0 < n <= a day's worth of weeks.
int Seconds(const JsonDocument& document, std::string_view path, int fallback) {
    // A number written as text, such as "900", is not of type Number and yields the fallback.
    if (document.TypeOf(path) != JsonValueType::Number) {
        return fallback;
    }
    const double value = document.GetNumber(path);
    // Rejects NaN, infinities, zero, negatives and anything above 90 days (7776000 seconds). An
    // accepted fraction is truncated toward zero by the cast.
    if (!std::isfinite(value) || value <= 0 || value > 90.0 * 24 * 3600) {
        return fallback;
    }
    return static_cast<int>(value);
}

std::string StatusText(int httpStatus) {
    return "HTTP " + std::to_string(httpStatus);
}

}  // namespace

Result<DeviceCode> ReadDeviceCodeReply(int httpStatus, std::string_view body) {
    auto document = JsonObject(body);
    if (!document) {
        // A body that is not a JSON object is rejected whatever the status, with only the status
        // as detail.
        return MakeError("微软登录服务的回答无法识别", StatusText(httpStatus));
    }
    // An error key fails the answer even under status 200. The detail prefers error_description,
    // then error, then the HTTP status.
    if (httpStatus != 200 || document->Exists("error")) {
        std::string said = document->GetText("error_description");
        if (said.empty()) {
            said = document->GetText("error");
        }
        return MakeError("微软登录服务拒绝了登录请求",
                         said.empty() ? StatusText(httpStatus) : said);
    }
    DeviceCode code;
    code.deviceCode = document->GetText("device_code");
    code.userCode = document->GetText("user_code");
    code.verificationUri = document->GetText("verification_uri");
    // Missing or invalid lifetimes fall back to 900 seconds for the code and a 5-second interval.
    code.expiresIn = Seconds(*document, "expires_in", 900);
    code.interval = Seconds(*document, "interval", 5);
    code.message = document->GetText("message");
    // The three fields that the player and the poll need are mandatory; message may stay empty.
    if (code.deviceCode.empty() || code.userCode.empty() || code.verificationUri.empty()) {
        return MakeError("微软登录服务的回答缺少登录码", StatusText(httpStatus));
    }
    return code;
}

TokenReply ReadTokenReply(int httpStatus, std::string_view body) {
    TokenReply reply;
    auto document = JsonObject(body);
    // For an unparseable body, answer stays Failed and error carries the HTTP status text.
    if (!document) {
        reply.error = StatusText(httpStatus);
        return reply;
    }
    reply.error = document->GetText("error");
    reply.description = document->GetText("error_description");
    // Success needs both status 200 and no error code. A 200 answer without an access token is
    // still Failed, with error set to a fixed note.
    if (httpStatus == 200 && reply.error.empty()) {
        reply.accessToken = document->GetText("access_token");
        reply.refreshToken = document->GetText("refresh_token");
        reply.expiresIn = Seconds(*document, "expires_in", 3600);
        reply.answer = reply.accessToken.empty() ? TokenAnswer::Failed : TokenAnswer::Granted;
        if (reply.accessToken.empty()) {
            reply.error = "no access_token";
        }
        return reply;
    }
    if (reply.error == "authorization_pending") {
        reply.answer = TokenAnswer::Pending;
    } else if (reply.error == "slow_down") {
        reply.answer = TokenAnswer::SlowDown;
    } else if (reply.error == "authorization_declined" || reply.error == "access_denied") {
        reply.answer = TokenAnswer::Declined;
    } else if (reply.error == "expired_token") {
        reply.answer = TokenAnswer::Expired;
    } else if (reply.error == "bad_verification_code") {
        reply.answer = TokenAnswer::BadCode;
    } else if (reply.error == "invalid_grant") {
        // invalid_grant marks a refresh token the service no longer accepts;
        // RefreshMicrosoftTokens reports it through its refused flag.
        reply.answer = TokenAnswer::Refused;
    } else if (reply.error.empty()) {
        reply.error = StatusText(httpStatus);
    }
    return reply;
}

std::optional<std::uint64_t> ReadXboxErrorNumber(std::string_view body) {
    auto document = JsonObject(body);
    if (!document || !document->Exists("XErr")) {
        return std::nullopt;
    }
    // A number, or a number written as text; read from its digits, never through a double or
    // a 32-bit integer (2148916233 does not fit in an int).
    std::string text = document->TypeOf("XErr") == JsonValueType::Text
                           ? document->GetText("XErr")
                           : document->GetText("XErr", true);
    text = TrimBlanks(text);
    std::uint64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars into an unsigned type rejects a sign, and end != last rejects trailing text. So "
    // 2148916227 " is accepted after trimming, while "12abc" and "-5" give nullopt.
    if (error != std::errc() || end != last || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string XboxErrorText(std::uint64_t xerr) {
    // Known numbers map to fixed messages. Any other number is written in decimal inside the
    // generic message.
    switch (xerr) {
        case 2148916227ULL:
            return "这个账号已被 Xbox Live 封禁，无法登录。";
        case 2148916229ULL:
            return "家长或监护人不允许这个账号在线游戏。请让监护人在微软家庭设置中允许后再试。";
        case 2148916233ULL:
            return "这个微软账号还没有 Xbox 个人资料。请先在 minecraft.net 或 xbox.com "
                   "用这个账号登录一次（创建 Xbox 个人资料，或购买游戏），然后再试。";
        case 2148916234ULL:
            return "这个账号还没有接受 Xbox 服务条款。请在 xbox.com 登录并接受条款后再试。";
        case 2148916235ULL:
            return "这个账号所在的国家或地区不能使用 Xbox Live，无法用它登录 Minecraft。";
        case 2148916236ULL:
        case 2148916237ULL:
            // The research table names them apart: proof of age, then the playtime limit.
            return xerr == 2148916236ULL
                       ? "这个账号需要先完成成人验证。请在 xbox.com "
                         "登录，按提示完成年龄验证后再试。"
                       : "这个账号今天的游戏时间已用完（家长设置的限制）。请在时限解除后再试。";
        case 2148916238ULL:
            return "这个账号属于未满 18 岁的用户，必须先由成人把它加入微软家庭组才能登录。请家长在 "
                   "account.microsoft.com/family 添加这个账号后再试。";
        default:
            return "Xbox Live 拒绝了登录（错误码 " + std::to_string(xerr) + "）。";
    }
}

Result<XboxToken> ReadXboxReply(int httpStatus, std::string_view body) {
    // Only non-200 answers are searched for XErr; without a readable number, only the status is
    // reported.
    if (httpStatus != 200) {
        if (auto xerr = ReadXboxErrorNumber(body)) {
            return MakeError(XboxErrorText(*xerr));
        }
        return MakeError("Xbox Live 登录失败", StatusText(httpStatus));
    }
    auto document = JsonObject(body);
    if (!document) {
        return MakeError("Xbox Live 的回答无法识别", StatusText(httpStatus));
    }
    XboxToken token;
    token.token = document->GetText("Token");
    // The user hash is taken from the first xui claim. A 200 answer missing either it or the token
    // counts as a failure.
    token.userHash = document->GetText("DisplayClaims.xui[0].uhs");
    if (token.token.empty() || token.userHash.empty()) {
        return MakeError("Xbox Live 的回答缺少令牌", StatusText(httpStatus));
    }
    return token;
}

Result<MinecraftToken> ReadMinecraftLoginReply(int httpStatus, std::string_view body) {
    // Checked before parsing, so a 403 gives the fixed application text whatever the body holds.
    if (httpStatus == 403) {
        return MakeError(kMinecraftAppNotAllowedText);
    }
    auto document = JsonObject(body);
    if (httpStatus != 200 || !document) {
        return MakeError("Minecraft 服务登录失败", StatusText(httpStatus));
    }
    MinecraftToken token;
    token.accessToken = document->GetText("access_token");
    // The Minecraft token falls back to a lifetime of 86400 seconds when expires_in is missing or
    // invalid.
    token.expiresIn = Seconds(*document, "expires_in", 86400);
    if (token.accessToken.empty()) {
        return MakeError("Minecraft 服务的回答缺少令牌", StatusText(httpStatus));
    }
    return token;
}

Result<MinecraftProfile> ReadMinecraftProfileReply(int httpStatus, std::string_view body,
                                                   ProfileMissing* missing) {
    // missing is written before any return, so it is NotFound exactly for status 404 and Other for
    // every other status, including a malformed 200.
    if (missing) {
        *missing = httpStatus == 404 ? ProfileMissing::NotFound : ProfileMissing::Other;
    }
    if (httpStatus == 404) {
        // The no-game text is only a default; SignInToMinecraft replaces it after asking the
        // entitlements.
        return MakeError(kOwnsNoGameText);
    }
    auto document = JsonObject(body);
    if (httpStatus != 200 || !document) {
        return MakeError("读取 Minecraft 玩家资料失败", StatusText(httpStatus));
    }
    MinecraftProfile profile;
    profile.id = document->GetText("id");
    profile.name = document->GetText("name");
    if (profile.id.empty() || profile.name.empty()) {
        return MakeError("Minecraft 玩家资料缺少玩家名或 UUID", StatusText(httpStatus));
    }
    return profile;
}

bool EntitlementsOwnTheGame(int httpStatus, std::string_view body) {
    auto document = JsonObject(body);
    if (httpStatus != 200 || !document) {
        return false;
    }
    // Each item's name is looked up by its index path, and the first match of either name ends the
    // scan with true.
    const int count = document->Count("items");
    for (int i = 0; i < count; ++i) {
        const std::string name = document->GetText("items[" + std::to_string(i) + "].name");
        if (name == "game_minecraft" || name == "product_minecraft") {
            return true;
        }
    }
    return false;
}

std::string JwtClaim(std::string_view token, std::string_view name) {
    // The payload is the text between the first and second dot; a token with fewer than two dots
    // yields an empty claim.
    const std::size_t first = token.find('.');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t second = token.find('.', first + 1);
    if (second == std::string_view::npos) {
        return {};
    }
    std::string payload(token.substr(first + 1, second - first - 1));
    for (char& c : payload) {
        c = c == '-' ? '+' : c == '_' ? '/' : c;  // Base64url to Base64
    }
    JsonDocument document;
    if (!document.Parse(Base64Decode(payload, true)) ||
        document.TypeOf("") != JsonValueType::Object) {
        return {};
    }
    // Text claims come back as they are and number claims as their text; objects, arrays, booleans
    // and absent claims give an empty string.
    const JsonValueType type = document.TypeOf(name);
    if (type == JsonValueType::Text) {
        return document.GetText(name);
    }
    return type == JsonValueType::Number ? document.GetText(name, true) : std::string();
}

}  // namespace tavrin
