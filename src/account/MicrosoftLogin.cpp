/*
 * Runs the Microsoft sign-in chain over the HTTP client, one blocking request after another on the
 * caller's thread. Every request goes through Exchange, which separates a real HTTP status from
 * the client's own failure text. A status of 0 becomes a connection error naming the URL, and any
 * other status goes to the readers in MicrosoftReplies, which decide success. A login calls
 * RequestDeviceCode, then PollDeviceCode with the code it returned, then passes the granted access
 * token to SignInToMinecraft. RefreshMicrosoftTokens stands in for the first two steps when a
 * refresh token is kept.
 */
#include "account/MicrosoftLogin.h"

#include "common/JsonDocument.h"
#include "common/Text.h"
#include "common/UrlParts.h"

#include <algorithm>
#include <cstdlib>

namespace tavrin {
namespace {

constexpr int kRequestTimeoutSeconds = 15;
constexpr const char* kDeviceCodeGrant = "urn:ietf:params:oauth:grant-type:device_code";

// Outcome of one exchange: a non-zero status means the server answered and body is its reply,
// while status 0 means only failure is meaningful; callers test status == 0 before reading
// anything else.
struct Answer {
    int status = 0;  // HTTP status; 0 when the exchange failed
    std::string body;
    std::string failure;  // the client's error text when status is 0
};

// Builds and sends one request with cookie merging off and the caller's transport options, then
// classifies the status line by its leading number. "404 Not Found" gives status 404, while a
// number below 100, one from 700 up, or text not starting with digits (atoi gives 0) leaves status
// 0 and copies the whole line into failure. The body is kept in either case.
Answer Exchange(const MicrosoftServices& services, std::string url, int method, std::string body,
                std::string headers) {
    HttpRequest request;
    request.url = std::move(url);
    request.method = method;
    request.body = std::move(body);
    request.headers = std::move(headers);
    request.timeoutSeconds = kRequestTimeoutSeconds;
    request.mergeCookies = false;
    request.transport = services.transport;
    HttpExchange exchange;
    Answer answer;
    answer.body = SendHttpRequest(request, exchange);
    // "200 OK"; the client's own failures are numbered from 700, above every HTTP status.
    const int number = std::atoi(exchange.status.c_str());
    if (number >= 100 && number < 700) {
        answer.status = number;
    } else {
        answer.failure = exchange.status;
    }
    return answer;
}

// The message joins the URL and the client's failure text, so it is only meaningful when
// answer.status is 0.
Error ExchangeError(const Answer& answer, const std::string& url) {
    return MakeError("无法连接 " + url + "：" + answer.failure);
}

// Form bodies below join name=value pairs with &, so every value goes through percent-encoding
// while the names stay literal.
std::string FormEncode(std::string_view text) {
    return PercentEncode(text);
}

constexpr const char* kFormHeaders =
    "Content-Type: application/x-www-form-urlencoded\r\nAccept: application/json";
constexpr const char* kJsonHeaders = "Content-Type: application/json\r\nAccept: application/json";

// Shared by polling and refreshing, which both post to the same token endpoint on the login host.
std::string TokenUrl(const MicrosoftServices& services) {
    return services.hosts.login + "/consumers/oauth2/v2.0/token";
}

// The message of a token answer that ends the login.
std::string TokenFailureText(const TokenReply& reply) {
    // Answers with a fixed meaning get their own text. Every other answer falls through to the
    // service's words, which are the description when present and otherwise error; ReadTokenReply
    // may have set error to an "HTTP n" status text or a fixed note.
    switch (reply.answer) {
        case TokenAnswer::Declined:
            return kDeviceLoginDeclinedText;
        case TokenAnswer::Expired:
            return kDeviceLoginExpiredText;
        case TokenAnswer::BadCode:
            return kDeviceLoginBadCodeText;
        case TokenAnswer::Refused:
            return kRefreshRefusedText;
        default:
            break;
    }
    std::string said = reply.description.empty() ? reply.error : reply.description;
    return "微软登录失败：" + said;
}

// Posts a JSON request with the contract-version header that both Xbox steps send. Only a
// transport failure is decided here; every HTTP status, errors included, goes to ReadXboxReply,
// which turns a readable XErr into the player's message.
Result<XboxToken> PostXbox(const MicrosoftServices& services, const std::string& url,
                           const JsonDocument& request) {
    Answer answer = Exchange(services, url, kHttpPost, request.ToText(),
                             std::string(kJsonHeaders) + "\r\nx-xbl-contract-version: 1");
    if (answer.status == 0) {
        return ExchangeError(answer, url);
    }
    return ReadXboxReply(answer.status, answer.body);
}

}  // namespace

// An empty client id is refused before any network traffic. Otherwise the form carries the client
// id and kMicrosoftScope, and ReadDeviceCodeReply judges the reply whatever its status.
Result<DeviceCode> RequestDeviceCode(const MicrosoftServices& services) {
    if (services.clientId.empty()) {
        return MakeError(kNoMicrosoftClientIdText);
    }
    const std::string url = services.hosts.login + "/consumers/oauth2/v2.0/devicecode";
    Answer answer = Exchange(
        services, url, kHttpPost,
        "client_id=" + FormEncode(services.clientId) + "&scope=" + FormEncode(kMicrosoftScope),
        kFormHeaders);
    if (answer.status == 0) {
        return ExchangeError(answer, url);
    }
    return ReadDeviceCodeReply(answer.status, answer.body);
}

Result<MicrosoftTokens> PollDeviceCode(const MicrosoftServices& services, const DeviceCode& code,
                                       LoginCancel& cancel) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once from the code's lifetime, so time spent inside slow exchanges
    // also counts against it.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(code.expiresIn);
    // An interval below 1 is raised to 1 second, so the loop never polls without pausing.
    std::chrono::seconds interval(code.interval < 1 ? 1 : code.interval);
    const std::string url = TokenUrl(services);
    // The body is built once and resent unchanged on every poll.
    const std::string body = "grant_type=" + FormEncode(kDeviceCodeGrant) +
                             "&client_id=" + FormEncode(services.clientId) +
                             "&device_code=" + FormEncode(code.deviceCode);
    for (;;) {
        // The player needs a moment to type the code: the first poll waits too.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return MakeError(kDeviceLoginExpiredText);
        }
        // Each wait is cut to the time left. With 3 seconds left and a 5-second interval, it waits
        // 3, polls once more, and on Pending the next pass finds nothing left and reports expiry.
        // A false return from WaitFor ends the login as cancelled.
        if (!cancel.WaitFor(std::min<std::chrono::milliseconds>(interval, left))) {
            return MakeError(kLoginCancelledText);
        }
        Answer answer = Exchange(services, url, kHttpPost, body, kFormHeaders);
        // Checked again after the request, so an answer that arrives after cancellation is
        // dropped, even a grant.
        if (cancel.Cancelled()) {
            return MakeError(kLoginCancelledText);
        }
        if (answer.status == 0) {
            return ExchangeError(answer, url);
        }
        TokenReply reply = ReadTokenReply(answer.status, answer.body);
        switch (reply.answer) {
            case TokenAnswer::Granted:
                return MicrosoftTokens{std::move(reply.accessToken), std::move(reply.refreshToken)};
            case TokenAnswer::Pending:
                continue;
            case TokenAnswer::SlowDown:
                // The increases add up and are never undone: an interval of 5 becomes 10 after one
                // slow_down and 15 after two.
                interval += std::chrono::seconds(5);
                continue;
            default:
                // Declined, Expired, BadCode, Refused and Failed all end polling with the text
                // from TokenFailureText.
                return MakeError(TokenFailureText(reply));
        }
    }
}

Result<MicrosoftTokens> RefreshMicrosoftTokens(const MicrosoftServices& services,
                                               const std::string& refreshToken, bool* refused) {
    // Cleared first, so a caller reading refused sees false on every path except a Refused answer.
    if (refused) {
        *refused = false;
    }
    if (services.clientId.empty()) {
        return MakeError(kNoMicrosoftClientIdText);
    }
    const std::string url = TokenUrl(services);
    // The scope is sent again with the refresh token. The grant's refresh token is passed on as
    // received, so it may be empty.
    Answer answer = Exchange(services, url, kHttpPost,
                             "grant_type=refresh_token&client_id=" + FormEncode(services.clientId) +
                                 "&refresh_token=" + FormEncode(refreshToken) +
                                 "&scope=" + FormEncode(kMicrosoftScope),
                             kFormHeaders);
    if (answer.status == 0) {
        return ExchangeError(answer, url);
    }
    TokenReply reply = ReadTokenReply(answer.status, answer.body);
    if (reply.answer == TokenAnswer::Granted) {
        return MicrosoftTokens{std::move(reply.accessToken), std::move(reply.refreshToken)};
    }
    // Only Refused, which comes from the invalid_grant code, sets the flag. Network and other
    // failures leave it false, so the caller can tell a dead refresh token from another failure.
    if (refused && reply.answer == TokenAnswer::Refused) {
        *refused = true;
    }
    return MakeError(TokenFailureText(reply));
}

Result<MinecraftSignIn> SignInToMinecraft(const MicrosoftServices& services,
                                          const std::string& microsoftAccessToken,
                                          std::int64_t now) {
    JsonDocument userRequest;
    // Properties is set to an empty object before the dotted paths write its fields. The Microsoft
    // access token goes in as the RPS ticket with the d= prefix.
    userRequest.Reset(static_cast<int>(JsonValueType::Object));
    userRequest.SetValue("Properties", "{}");
    userRequest.SetText("Properties.AuthMethod", "RPS");
    userRequest.SetText("Properties.SiteName", "user.auth.xboxlive.com");
    userRequest.SetText("Properties.RpsTicket", "d=" + microsoftAccessToken);
    userRequest.SetText("RelyingParty", "http://auth.xboxlive.com");
    userRequest.SetText("TokenType", "JWT");
    auto user = PostXbox(services, services.hosts.xboxUser + "/user/authenticate", userRequest);
    if (!user) {
        return user.GetError();
    }

    JsonDocument xstsRequest;
    xstsRequest.Reset(static_cast<int>(JsonValueType::Object));
    xstsRequest.SetValue("Properties", "{}");
    xstsRequest.SetText("Properties.SandboxId", "RETAIL");
    xstsRequest.SetValue("Properties.UserTokens", "[]");
    // UserTokens is made an empty array first; its first element then holds the user token from
    // the previous step.
    xstsRequest.SetText("Properties.UserTokens[0]", user.Value().token);
    xstsRequest.SetText("RelyingParty", "rp://api.minecraftservices.com/");
    xstsRequest.SetText("TokenType", "JWT");
    auto xsts = PostXbox(services, services.hosts.xsts + "/xsts/authorize", xstsRequest);
    if (!xsts) {
        return xsts.GetError();
    }
    // The two answers must speak of one user.
    if (xsts.Value().userHash != user.Value().userHash) {
        return MakeError(kUserHashChangedText);
    }

    JsonDocument loginRequest;
    loginRequest.Reset(static_cast<int>(JsonValueType::Object));
    // The identity token has the form XBL3.0 x=<user hash>;<XSTS token>, built from the XSTS
    // answer after its hash was checked against the user answer.
    loginRequest.SetText("identityToken",
                         "XBL3.0 x=" + xsts.Value().userHash + ";" + xsts.Value().token);
    const std::string loginUrl = services.hosts.services + "/authentication/login_with_xbox";
    Answer login = Exchange(services, loginUrl, kHttpPost, loginRequest.ToText(), kJsonHeaders);
    if (login.status == 0) {
        return ExchangeError(login, loginUrl);
    }
    auto minecraft = ReadMinecraftLoginReply(login.status, login.body);
    if (!minecraft) {
        return minecraft.GetError();
    }
    // This header is reused for both the profile request and the entitlements request.
    const std::string bearer =
        "Authorization: Bearer " + minecraft.Value().accessToken + "\r\nAccept: application/json";

    const std::string profileUrl = services.hosts.services + "/minecraft/profile";
    Answer profileAnswer = Exchange(services, profileUrl, kHttpGet, {}, bearer);
    if (profileAnswer.status == 0) {
        return ExchangeError(profileAnswer, profileUrl);
    }
    // Starts as Other, so the flow goes to the entitlements check only when the reader saw a 404.
    ProfileMissing missing = ProfileMissing::Other;
    auto profile = ReadMinecraftProfileReply(profileAnswer.status, profileAnswer.body, &missing);
    if (!profile) {
        if (missing != ProfileMissing::NotFound) {
            return profile.GetError();
        }
        // No profile: an account that owns the game has no player name yet.
        const std::string entitlementsUrl = services.hosts.services + "/entitlements/mcstore";
        Answer owned = Exchange(services, entitlementsUrl, kHttpGet, {}, bearer);
        // Only a 200 JSON answer whose items list the game gives the no-player-name text; every
        // other entitlements answer gives the no-game text.
        return MakeError(EntitlementsOwnTheGame(owned.status, owned.body) ? kNoPlayerNameText
                                                                          : kOwnsNoGameText);
    }
    MinecraftSignIn signIn;
    signIn.playerName = profile.Value().name;
    signIn.uuid = profile.Value().id;
    signIn.accessToken = minecraft.Value().accessToken;
    // Expiry is absolute: with now at 1000000 and the reader's fallback of 86400 seconds,
    // expiresAt becomes 1086400.
    signIn.expiresAt = now + minecraft.Value().expiresIn;
    // The xuid comes from the Minecraft access token's own payload. It is empty when that token is
    // not a JWT or has no such claim.
    signIn.xuid = JwtClaim(signIn.accessToken, "xuid");
    return signIn;
}

}  // namespace tavrin
