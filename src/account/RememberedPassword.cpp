#include "account/RememberedPassword.h"

#include "platform/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {
namespace {

std::string EntryLabel(std::string_view authService, std::string_view eMail) {
    return "Tavrin Launcher: " + std::string(eMail) + " @ " + std::string(authService);
}

}  // namespace

std::string RecallPassword(const SettingsFile& settings, SecretStore& store,
                           std::string_view authService, std::string_view eMail,
                           std::string_view key) {
    std::string legacy = UnscramblePassword(settings.ReadSetting(kPassword), key);
    if (!legacy.empty()) {
        // A password from before the secret store: move it there, then drop it from the file.
        // Without an e-mail address there is no entry to file it under, and without a store
        // nowhere to put it; it then stays where it is.
        if (!eMail.empty() &&
            store.Store(authService, eMail, legacy, EntryLabel(authService, eMail)).Ok()) {
            static_cast<void>(settings.WriteSetting(kPassword, ScramblePassword("", key)));
        }
        return legacy;
    }
    if (eMail.empty()) {
        return {};
    }
    Result<std::optional<std::string>> stored = store.Lookup(authService, eMail);
    return stored.Ok() && stored.Value().has_value() ? *stored.Value() : std::string();
}

Result<void> RememberPassword(const SettingsFile& settings, SecretStore& store,
                              std::string_view authService, std::string_view eMail,
                              std::string_view password, std::string_view key) {
    if (eMail.empty()) {
        return MakeError("No e-mail address to remember the password for");
    }
    Result<void> kept = password.empty() ? store.Clear(authService, eMail)
                                         : store.Store(authService, eMail, password,
                                                       EntryLabel(authService, eMail));
    if (!kept.Ok()) {
        return kept;
    }
    return settings.WriteSetting(kPassword, ScramblePassword("", key));
}

}  // namespace tavrin
