#pragma once

#include "common/Result.h"
#include "net/HttpClient.h"
#include "skin/SkinCache.h"

#include <functional>
#include <string>
#include <string_view>

namespace tavrin {

// How the two downloads of a skin fetch are made.
struct SkinFetchOptions {
    int connectTimeoutSeconds = 30;
    int totalTimeoutSeconds = 120;
    HttpTransportOptions transport{};  // tests trust their local HTTPS server here
};

// The skin address a profile answer names: "properties[0].value" Base64-decoded into the
// textures document (read as text up to the first NUL), then its "textures.SKIN.url".
// Empty when any step finds nothing (no properties, no textures, no SKIN member).
std::string SkinUrlFromProfile(std::string_view profileBytes);

// Fetches the player's skin: the profile at `profileUrl` (the session service's
// "/session/minecraft/profile/" + uuid address), its "properties[0].value" Base64-decoded
// into the textures document (read as text up to the first NUL), and the picture at its
// "textures.SKIN.url". Returns the skin bytes exactly as served; an error naming the step
// that gave nothing (empty uuid, no profile, no textures, no skin address, an address
// that is neither http nor https, no picture). Only successful (2xx) answers count, and
// the skin must be a picture, so an error page is never taken for a skin. The player name is
// carried for the caller's records; only the uuid (through profileUrl) reaches the service. Blocks
// on the network; any thread.
Result<std::string> FetchSkin(const std::string& playerName, const std::string& uuid,
                              const std::string& profileUrl, const SkinFetchOptions& options = {});

// Everything one skin refresh needs, copied when the refresh starts.
struct SkinRefreshContext {
    std::string playerName;  // the logged-in session's player name
    std::string uuid;        // and its id, as the login stored it
    // The profile address at the session service; empty: SessionProfileUrl of the settings
    // file (its SessionServer host, or the default one).
    std::string profileUrl;
    std::string settingsFilePath;  // the settings file (PlayerName, PlayerUuid are written there)
    std::string gameDirectory;
    SkinFetchOptions fetchOptions{};
    // Receives the drawn head (a kAvatarSize square PNG), on the refreshing thread; the
    // window hands it over to its own thread.
    std::function<void(std::string avatarPng)> onAvatar;
};

// What a refresh did; the player sees none of it, tests and the command line do.
struct SkinRefreshOutcome {
    Result<std::string> skin = MakeError("not fetched");  // the fetched bytes or why none
    Result<void> cacheWrite = MakeError("not written");   // the cache file write
    Result<void> nameWrite = MakeError("not written");    // PlayerName and PlayerUuid
};

// Draws the player's head (a size x size encoded picture) from skin bytes; a transparent head
// when the bytes are no picture. The front end's picture code (HeadAvatar on Linux).
using HeadDrawing = std::function<std::string(std::string_view skinBytes, int size)>;

// The skin refresh after a launch: fetch the skin, hand the head drawHead drew to onAvatar (a
// transparent head when nothing arrived), keep the skin bytes in SkinCacheFile (written
// to a temporary file and renamed, assets/ created when missing) and remember the player
// name in the settings file. When no skin arrived, or the name is unsafe as a file name,
// the cache is left as it was: a failed fetch never replaces the last good skin. The
// name (and its uuid, PlayerUuid) is remembered in any case. Runs on the caller's thread (a
// worker).
SkinRefreshOutcome RefreshSkin(const SkinRefreshContext& context, const HeadDrawing& drawHead);

}  // namespace tavrin
