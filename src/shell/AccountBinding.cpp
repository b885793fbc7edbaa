#include "shell/AccountBinding.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>

#include "account/MicrosoftAccount.h"
#include "account/MicrosoftEndpoints.h"
#include "account/OfflinePlayer.h"
#include "platform/SecretStore.h"
#include "shell/AppGlobals.h"
#include "shell/WindowEffects.h"
#include "skin/HeadAvatar.h"
#include "skin/SkinFetch.h"

namespace tavrin {
namespace {

std::int64_t SecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AccountBoxServices BindAccountBoxServices(AppGlobals& globals) {
    AccountBoxServices bound;
    AccountPanelServices& s = bound.panel;
    // The Microsoft account's entries; the store is asked on workers, one call at a time each.
    auto secrets = std::make_shared<SecretStore>();
    s.readSetting = [&globals](const std::string& key) { return globals.File().ReadSetting(key); };
    s.writeSetting = [&globals](const std::string& key, const std::string& value) {
        // A settings file that cannot be written keeps the old choice; the window goes on.
        (void)globals.File().WriteSetting(key, value);
    };
    s.microsoftClientId = [&globals] { return MicrosoftClientId(globals.File()); };
    s.storedMicrosoftPlayer = [secrets]() -> std::optional<StoredMicrosoftPlayer> {
        std::optional<MinecraftSignIn> stored = StoredMinecraftSession(*secrets);
        if (!stored) {
            return std::nullopt;
        }
        return StoredMicrosoftPlayer{stored->playerName, stored->uuid};
    };
    s.microsoftSignIn = [&globals, secrets](bool newDeviceLogin,
                                            const std::function<void(const DeviceCode&)>& showCode,
                                            LoginCancel& cancel) {
        MicrosoftLoginOptions options;
        options.showCode = showCode;
        options.cancel = &cancel;
        options.transport.trustedCaFile = globals.Paths().trustedCaFile;
        AccountSignIn outcome;
        if (auto hosts = ReadMicrosoftHosts(globals.File())) {
            outcome.warnings = hosts.Value().warnings;
        }
        Result<MinecraftSignIn> signIn =
            newDeviceLogin ? MicrosoftDeviceLogin(globals.File(), *secrets, options)
                           : MicrosoftSessionForLaunch(globals.File(), *secrets, options);
        if (!signIn) {
            outcome.warnings.clear();
            outcome.status = signIn.GetError().Describe();
            return outcome;
        }
        const MinecraftSignIn& player = signIn.Value();
        if (!player.notKept.empty()) {
            outcome.warnings.push_back(player.notKept);
        }
        globals.Session().SetMicrosoftProfile(player.playerName, player.uuid, player.accessToken,
                                              player.xuid);
        outcome.succeeded = true;
        outcome.playerName = player.playerName;
        outcome.uuid = player.uuid;
        return outcome;
    };
    s.forgetMicrosoftAccount = [secrets] { return ForgetMicrosoftAccount(*secrets); };
    s.startOfflineSession = [&globals](const std::string& name, const std::string& uuid) {
        globals.Session().SetOfflineProfile(name, uuid, NewOfflineAccessToken());
    };
    s.now = &SecondsNow;

    bound.drawHead = [gameDirectory = globals.Paths().gameDirectory](const HeadChoice& head) {
        if (!head.cachedSkinOf.empty()) {
            // A missing, refused or unreadable cache file is no skin.
            const Result<std::string> path = SkinCacheFile(gameDirectory, head.cachedSkinOf);
            std::string skin;
            if (path.Ok()) {
                std::ifstream in(path.Value(), std::ios::binary);
                skin.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            if (!skin.empty()) {
                QImage drawn = DrawHeadAvatarImage(skin, kAvatarSize);
                if (!drawn.isNull()) {
                    return drawn;
                }
            }
        }
        return DecodePicture(DefaultHeadPicture(head.defaultSkin), "JPEG");
    };
    return bound;
}

}  // namespace tavrin
