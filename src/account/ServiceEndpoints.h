#pragma once

#include <string>
#include <string_view>

namespace tavrin {

class SettingsFile;

// Hosts of the two outside services when the settings file names none.
inline constexpr const char* kDefaultAuthServer = "https://authserver.mojang.com";
inline constexpr const char* kDefaultSessionServer = "https://sessionserver.mojang.com";

// The `AuthServer` setting, trimmed and without trailing "/"; the default when it is empty.
std::string AuthServerHost(const SettingsFile& settings);

// The `SessionServer` setting, trimmed and without trailing "/"; the default when it is empty.
std::string SessionServerHost(const SettingsFile& settings);

// AuthServerHost + "/authenticate".
std::string AuthenticateUrl(const SettingsFile& settings);

// SessionServerHost + "/session/minecraft/profile/" + uuid.
std::string SessionProfileUrl(const SettingsFile& settings, std::string_view uuid);

}  // namespace tavrin
