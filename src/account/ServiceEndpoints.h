#pragma once

#include <string>
#include <string_view>

namespace tavrin {

class SettingsFile;

// Hosts of the two outside services when the settings file names none.
inline constexpr const char* kDefaultAuthServer = "https://authserver.mojang.com";
inline constexpr const char* kDefaultSessionServer = "https://sessionserver.mojang.com";

// The API root of the account service the settings name (`AccountService`), without a
// trailing "/": the root the last login found there (`AccountServiceRoot`), else the typed
// address itself. Empty when no service is set. Never asks the network.
std::string AccountServiceRoot(const SettingsFile& settings);

// The `AuthServer` setting, trimmed and without trailing "/"; when it is empty, the account
// service's root + "/authserver"; without a service, the default.
std::string AuthServerHost(const SettingsFile& settings);

// The `SessionServer` setting, trimmed and without trailing "/"; when it is empty, the
// account service's root + "/sessionserver"; without a service, the default.
std::string SessionServerHost(const SettingsFile& settings);

// AuthServerHost + "/authenticate".
std::string AuthenticateUrl(const SettingsFile& settings);

// SessionServerHost + "/session/minecraft/profile/" + uuid.
std::string SessionProfileUrl(const SettingsFile& settings, std::string_view uuid);

}  // namespace tavrin
