#include "account/ServiceEndpoints.h"

#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {
namespace {

std::string HostSetting(const SettingsFile& settings, const char* key, const char* fallback) {
    std::string host = TrimBlanks(settings.ReadSetting(key));
    while (EndsWith(host, "/")) {
        host.pop_back();
    }
    return host.empty() ? std::string(fallback) : host;
}

}  // namespace

std::string AuthServerHost(const SettingsFile& settings) {
    return HostSetting(settings, kAuthServer, kDefaultAuthServer);
}

std::string SessionServerHost(const SettingsFile& settings) {
    return HostSetting(settings, kSessionServer, kDefaultSessionServer);
}

std::string AuthenticateUrl(const SettingsFile& settings) {
    return AuthServerHost(settings) + "/authenticate";
}

std::string SessionProfileUrl(const SettingsFile& settings, std::string_view uuid) {
    return SessionServerHost(settings) + "/session/minecraft/profile/" + std::string(uuid);
}

}  // namespace tavrin
