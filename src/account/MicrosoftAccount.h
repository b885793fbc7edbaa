#pragma once

#include "account/MicrosoftLogin.h"
#include "common/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

class SecretStore;
class SettingsFile;

// The entries of the Microsoft account in the desktop's secret store. The refresh token and the
// Minecraft token live there only, never in the settings file.
inline constexpr const char* kMicrosoftSecretService = "Tavrin Launcher Microsoft account";
inline constexpr const char* kMicrosoftRefreshEntry = "refresh-token";
inline constexpr const char* kMicrosoftSessionEntry = "minecraft-session";

// A Minecraft token is used while more than this much of its lifetime is left; a game started
// with it can then join servers for hours.
inline constexpr std::int64_t kMinecraftTokenMarginSeconds = 12 * 3600;

// The stored Minecraft session: the player and the token with its expiry.
std::optional<MinecraftSignIn> StoredMinecraftSession(SecretStore& store);

// What a Microsoft login may do besides using the stored account.
struct MicrosoftLoginOptions {
    // Shows the device code to the player; without it, no device login is started and an
    // account that needs one is an error.
    std::function<void(const DeviceCode&)> showCode;
    LoginCancel* cancel = nullptr;  // may be null: the login cannot be cancelled
    // Seconds since the epoch; empty: the system clock.
    std::function<std::int64_t()> now;
    HttpTransportOptions transport{};
};

// The player of a Microsoft account for a launch: the stored Minecraft token while it is good
// for more than kMinecraftTokenMarginSeconds (no request at all); else a refresh from the
// stored refresh token (the rotated token replaces the old one); else, or when the refresh
// is refused, the device login. Every new token goes into the store before this returns.
Result<MinecraftSignIn> MicrosoftSessionForLaunch(const SettingsFile& settings, SecretStore& store,
                                                  const MicrosoftLoginOptions& options);

// Always the device login, storing the new account over any earlier one.
Result<MinecraftSignIn> MicrosoftDeviceLogin(const SettingsFile& settings, SecretStore& store,
                                             const MicrosoftLoginOptions& options);

// Removes every token of the account from the store ("退出").
Result<void> ForgetMicrosoftAccount(SecretStore& store);

}  // namespace tavrin
