/*
 * Builds the addresses of the login and profile services from the settings file alone, without
 * touching the network. A host typed into the settings wins. Otherwise the account service's root
 * supplies the base and a fixed path is appended. That root is the one a login stored, else the
 * typed service address. With no service set, the built-in default host is used.
 */
#include "account/ServiceEndpoints.h"

#include "account/AccountService.h"
#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {
namespace {

std::string WithoutTrailingSlashes(std::string text) {
    while (EndsWith(text, "/")) {
        text.pop_back();
    }
    return text;
}

// A host set by hand wins; then the account service's root with `path`; then `fallback`.
std::string HostSetting(const SettingsFile& settings, const char* key, const char* path,
                        const char* fallback) {
    std::string host = WithoutTrailingSlashes(TrimBlanks(settings.ReadSetting(key)));
    if (!host.empty()) {
        return host;
    }
    std::string root = AccountServiceRoot(settings);
    return root.empty() ? std::string(fallback) : root + path;
}

}  // namespace

std::string AccountServiceRoot(const SettingsFile& settings) {
    // An empty service address means no root, even when `AccountServiceRoot` still holds a root
    // stored by an earlier login.
    const std::string address = NormaliseServiceAddress(settings.ReadSetting(kAccountService));
    if (address.empty()) {
        return {};
    }
    std::string stored =
        WithoutTrailingSlashes(TrimBlanks(settings.ReadSetting(kAccountServiceRoot)));
    // The stored root is preferred because it is the API root the service reported, which may
    // differ from what was typed.
    return stored.empty() ? WithoutTrailingSlashes(address) : stored;
}

std::string AuthServerHost(const SettingsFile& settings) {
    return HostSetting(settings, kAuthServer, "/authserver", kDefaultAuthServer);
}

std::string SessionServerHost(const SettingsFile& settings) {
    return HostSetting(settings, kSessionServer, "/sessionserver", kDefaultSessionServer);
}

std::string AuthenticateUrl(const SettingsFile& settings) {
    return AuthServerHost(settings) + "/authenticate";
}

std::string SessionProfileUrl(const SettingsFile& settings, std::string_view uuid) {
    return SessionServerHost(settings) + "/session/minecraft/profile/" + std::string(uuid);
}

}  // namespace tavrin
