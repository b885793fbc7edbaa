// The readers of the Microsoft login chain's answers: the device code, the token endpoint,
// Xbox Live and XSTS (with XErr), the Minecraft login, profile and entitlements, and a JSON web
// token's claim. The input's first byte picks the HTTP status among the ones the services
// send; the rest is the body. Properties: a granted token answer holds an access token; an
// answer read as a device code holds the code, the user code and the link, and an interval and
// lifetime above zero; an Xbox token comes with its user hash; a profile has id and name.
#include "FuzzSupport.h"

#include "account/MicrosoftReplies.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static constexpr int kStatuses[] = {200, 400, 401, 403, 404, 429, 500, 502};
    if (size == 0) {
        return 0;
    }
    const int status = kStatuses[data[0] % (sizeof kStatuses / sizeof kStatuses[0])];
    const std::string_view body = tavrin::fuzz::AsText(data + 1, size - 1);

    auto code = tavrin::ReadDeviceCodeReply(status, body);
    if (code.Ok()) {
        FUZZ_CHECK(!code.Value().deviceCode.empty() && !code.Value().userCode.empty() &&
                       !code.Value().verificationUri.empty(),
                   std::string(body));
        FUZZ_CHECK(code.Value().interval > 0 && code.Value().expiresIn > 0, std::string(body));
    }

    const tavrin::TokenReply token = tavrin::ReadTokenReply(status, body);
    if (token.answer == tavrin::TokenAnswer::Granted) {
        FUZZ_CHECK(!token.accessToken.empty() && status == 200, std::string(body));
    }

    auto xbox = tavrin::ReadXboxReply(status, body);
    if (xbox.Ok()) {
        FUZZ_CHECK(!xbox.Value().token.empty() && !xbox.Value().userHash.empty(),
                   std::string(body));
    } else {
        FUZZ_CHECK(!xbox.GetError().message.empty(), std::string(body));
    }
    if (auto xerr = tavrin::ReadXboxErrorNumber(body)) {
        FUZZ_CHECK(!tavrin::XboxErrorText(*xerr).empty(), std::string(body));
    }

    auto login = tavrin::ReadMinecraftLoginReply(status, body);
    if (login.Ok()) {
        FUZZ_CHECK(!login.Value().accessToken.empty() && login.Value().expiresIn > 0,
                   std::string(body));
    }
    tavrin::ProfileMissing missing = tavrin::ProfileMissing::Other;
    auto profile = tavrin::ReadMinecraftProfileReply(status, body, &missing);
    if (profile.Ok()) {
        FUZZ_CHECK(!profile.Value().id.empty() && !profile.Value().name.empty(), std::string(body));
    }
    FUZZ_CHECK((missing == tavrin::ProfileMissing::NotFound) == (status == 404), "404");
    static_cast<void>(tavrin::EntitlementsOwnTheGame(status, body));
    static_cast<void>(tavrin::JwtClaim(body, "xuid"));
    return 0;
}
