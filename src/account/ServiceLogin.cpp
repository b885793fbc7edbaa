/*
 * Runs a launch's login either at the plain authenticate address or at an account service found
 * through the cache. With a service, its API root is written back to the settings when it changed,
 * and the auth host comes from that root unless one was set by hand. The character login is then
 * given the remembered profile id, and a differing chosen id is stored. ChooseCharacter finishes a
 * login left pending with the player's pick and remembers that pick. Settings writes are best
 * effort: their failure never alters the returned status.
 */
#include "account/ServiceLogin.h"

#include "account/AccountLogin.h"
#include "account/LoginForLaunch.h"
#include "account/ServiceEndpoints.h"
#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tavrin {
namespace {}  // namespace

bool ServiceLoginResult::Succeeded() const {
    return status == kLoginSucceeded;
}

ServiceLoginResult LoginAtAccountService(const SettingsFile& settings,
                                         AccountServiceCache& services, std::string_view eMail,
                                         std::string_view password, std::string_view characterName,
                                         LaunchSession& session,
                                         const HttpTransportOptions& transport) {
    ServiceLoginResult result;
    // Only trimmed here; any non-blank value selects the account-service path.
    const std::string address = TrimBlanks(settings.ReadSetting(kAccountService));
    if (address.empty()) {
        result.status =
            AuthenticateForLaunch(eMail, password, AuthenticateUrl(settings), session, transport);
        return result;
    }
    Result<AccountServiceInfo> found = services.Find(address, transport);
    if (!found) {
        // The identity is cleared so that nothing from an earlier login survives a service that
        // cannot be found.
        session.ClearIdentity();
        result.status = std::string(kServiceUnreachable) + found.GetError().Describe();
        return result;
    }
    result.service = found.Value();
    const std::string& root = result.service->apiRoot;
    // Comparing with the raw stored text means a stored root differing only by a trailing slash is
    // rewritten too.
    if (settings.ReadSetting(kAccountServiceRoot) != root) {
        // Only what a start without network knows depends on it: a settings file that cannot
        // be written costs nothing now, and the next login tries again.
        static_cast<void>(settings.WriteSetting(kAccountServiceRoot, root));
    }
    // Derived from the root just found rather than the stored one, so the login works even when
    // the write above failed.
    std::string authServer = TrimBlanks(settings.ReadSetting(kAuthServer));
    while (EndsWith(authServer, "/")) {
        authServer.pop_back();
    }
    if (authServer.empty()) {
        authServer = root + "/authserver";
    }
    CharacterWish wish{std::string(characterName), settings.ReadSetting(kAccountProfile)};
    CharacterLoginResult login =
        AuthenticateWithCharacters(eMail, password, authServer, wish, session, transport);
    // Written only for a successful login that picked a character with an id different from the
    // remembered one, so an unchanged choice costs no write.
    if (login.Succeeded() && !login.chosen.id.empty() && login.chosen.id != wish.rememberedId) {
        static_cast<void>(settings.WriteSetting(kAccountProfile, login.chosen.id));
    }
    result.status = std::move(login.status);
    // Set when the login stopped to let the player choose a character; the caller passes it to
    // ChooseCharacter.
    result.pending = std::move(login.pending);
    return result;
}

std::string ChooseCharacter(const SettingsFile& settings, const PendingCharacterLogin& pending,
                            const GameProfile& profile, LaunchSession& session,
                            const HttpTransportOptions& transport) {
    std::string status = RefreshWithCharacter(pending, profile, session, transport);
    if (status == kLoginSucceeded) {
        // Remembering is a convenience: the launch goes on when the file cannot be written.
        static_cast<void>(settings.WriteSetting(kAccountProfile, profile.id));
    }
    return status;
}

}  // namespace tavrin
