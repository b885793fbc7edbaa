/*
 * Builds the Microsoft login's hosts and client id from the settings. Each host setting is
 * trimmed, stripped of trailing slashes and checked for its scheme, taking the official host when
 * empty. The client id falls back to the one compiled in.
 */
#include "account/MicrosoftEndpoints.h"

#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

#ifndef TAVRIN_MSA_CLIENT_ID
// Without the build definition the built-in client id is empty, so only the setting can supply
// one.
#define TAVRIN_MSA_CLIENT_ID ""
#endif

namespace tavrin {
namespace {

// The host a setting names, or `fallback`; an address of another scheme is refused, and a
// plain-http one set by hand earns a warning.
Result<std::string> HostFromSetting(const SettingsFile& settings, const char* key,
                                    const char* fallback, std::vector<std::string>& warnings) {
    std::string host = TrimBlanks(settings.ReadSetting(key));
    while (EndsWith(host, "/")) {
        host.pop_back();
    }
    if (host.empty()) {
        return std::string(fallback);
    }
    if (StartsWith(host, "http://", true)) {
        warnings.push_back(std::string(key) + " " + host +
                           " is plain http: tokens sent to it and its answers can be read and "
                           "changed on the way");
        return host;
    }
    // Anything else, such as a bare host name without a scheme, is an error naming the setting.
    if (!StartsWith(host, "https://", true)) {
        return MakeError(std::string(key) + " must be an http or https address", host);
    }
    return host;
}

}  // namespace

Result<MicrosoftHosts> ReadMicrosoftHosts(const SettingsFile& settings) {
    MicrosoftHosts hosts;
    struct Entry {
        const char* key;
        const char* fallback;
        std::string* target;
    };
    const Entry entries[] = {
        {kMicrosoftLoginServer, kDefaultMicrosoftLoginServer, &hosts.login},
        {kXboxUserServer, kDefaultXboxUserServer, &hosts.xboxUser},
        {kXboxXstsServer, kDefaultXboxXstsServer, &hosts.xsts},
        {kMinecraftServicesServer, kDefaultMinecraftServicesServer, &hosts.services},
    };
    for (const Entry& entry : entries) {
        auto host = HostFromSetting(settings, entry.key, entry.fallback, hosts.warnings);
        // The first bad setting ends the read; later hosts are not looked at.
        if (!host) {
            return host.GetError();
        }
        *entry.target = std::move(host).Value();
    }
    return hosts;
}

std::string BuiltInMicrosoftClientId() {
    return TrimBlanks(TAVRIN_MSA_CLIENT_ID);
}

std::string MicrosoftClientId(const SettingsFile& settings) {
    std::string id = TrimBlanks(settings.ReadSetting(kMicrosoftClientId));
    return id.empty() ? BuiltInMicrosoftClientId() : id;
}

}  // namespace tavrin
