#include "skin/SkinDownload.h"

#include "account/ServiceEndpoints.h"
#include "common/Encoding.h"
#include "common/JsonDocument.h"
#include "common/Text.h"
#include "net/SimpleHttpClient.h"
#include "platform/ReplaceFileContents.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace tavrin {

namespace {

// The body of a successful (2xx) answer at `url`; empty for anything else, so that an error
// page never passes for a profile or a skin.
std::string Download(const std::string& url, const SkinFetchOptions& options) {
    FetchRequest request;
    request.url = url;
    request.connectTimeoutSeconds = options.connectTimeoutSeconds;
    request.totalTimeoutSeconds = options.totalTimeoutSeconds;
    request.transport = options.transport;
    FetchExchange exchange;
    std::string body = FetchUrl(request, exchange);
    // The status line of the final answer: "HTTP/1.1 200 OK".
    const std::string statusLine = TextBefore(exchange.responseHeaders + "\r\n", "\r\n");
    const std::vector<std::string> parts = SplitText(statusLine, " ");
    if (parts.size() < 2 || parts[1].size() != 3 || parts[1][0] != '2') {
        return {};
    }
    return body;
}

// Whether the bytes start like a picture: PNG, JPEG, GIF, BMP or WebP by their signature, so an
// error page or a text never passes for a skin.
bool LooksLikePicture(const std::string& bytes) {
    const std::string_view data(bytes);
    return data.starts_with("\x89PNG\r\n\x1a\n") || data.starts_with("\xFF\xD8\xFF") ||
           data.starts_with("GIF87a") || data.starts_with("GIF89a") || data.starts_with("BM") ||
           (data.size() >= 12 && data.starts_with("RIFF") && data.substr(8, 4) == "WEBP");
}

bool IsWebAddress(const std::string& url) {
    const std::string lower = ToLowerAscii(url);
    return StartsWith(lower, "http://") || StartsWith(lower, "https://");
}

}  // namespace

std::string SkinUrlFromProfile(std::string_view profileBytes) {
    JsonDocument document;
    document.Parse(Utf8ToAnsi(profileBytes));
    const std::string value = document.GetText("properties[0].value");
    if (value.empty()) {
        return {};
    }
    // The decoded bytes are read as text up to the first NUL.
    std::string textures = Base64Decode(value);
    textures.resize(std::min(textures.size(), textures.find('\0')));
    if (!document.Parse(textures)) {
        return {};
    }
    return document.GetText("textures.SKIN.url");
}

Result<std::string> FetchSkin(const std::string& /*playerName*/, const std::string& uuid,
                              const std::string& profileUrl, const SkinFetchOptions& options) {
    if (uuid.empty()) {
        return MakeError("no player id: the login did not succeed");
    }
    const std::string profile = Download(profileUrl, options);
    if (profile.empty()) {
        return MakeError("no profile from the session service", profileUrl);
    }
    const std::string skinUrl = SkinUrlFromProfile(profile);
    if (skinUrl.empty()) {
        return MakeError("the profile names no skin", profileUrl);
    }
    if (!IsWebAddress(skinUrl)) {
        return MakeError("skin address is neither http nor https", skinUrl);
    }
    std::string skin = Download(skinUrl, options);
    if (skin.empty()) {
        return MakeError("no skin picture", skinUrl);
    }
    if (!LooksLikePicture(skin)) {
        return MakeError("the skin address served no picture", skinUrl);
    }
    return skin;
}

SkinRefreshOutcome RefreshSkin(const SkinRefreshContext& context, const HeadDrawing& drawHead) {
    SkinRefreshOutcome outcome;
    const std::string profileUrl =
        context.profileUrl.empty()
            ? SessionProfileUrl(SettingsFile(context.settingsFilePath), context.uuid)
            : context.profileUrl;
    outcome.skin = FetchSkin(context.playerName, context.uuid, profileUrl, context.fetchOptions);
    const std::string skin = outcome.skin.ValueOr({});

    std::string avatar = drawHead(skin, kAvatarSize);
    if (context.onAvatar) {
        context.onAvatar(std::move(avatar));
    }

    if (!outcome.skin.Ok()) {
        outcome.cacheWrite = MakeError("no skin arrived; the cached skin stays as it was");
    } else if (Result<std::string> cacheFile =
                   SkinCacheFile(context.gameDirectory, context.playerName);
               !cacheFile.Ok()) {
        outcome.cacheWrite = cacheFile.GetError();
    } else {
        std::error_code error;
        const std::filesystem::path assets =
            std::filesystem::path(context.gameDirectory) / "assets";
        std::filesystem::create_directories(assets, error);
        if (error) {
            outcome.cacheWrite =
                MakeError("cannot create the assets folder: " + error.message(), assets.string());
        } else {
            outcome.cacheWrite = ReplaceFileContents(cacheFile.Value(), skin);
        }
    }

    // The id goes with the name: it chooses the default head while no skin is cached.
    outcome.nameWrite =
        SettingsFile(context.settingsFilePath)
            .WriteSettings({{kPlayerName, context.playerName}, {kPlayerUuid, context.uuid}});
    return outcome;
}

}  // namespace tavrin
