#pragma once

#include "common/Result.h"
#include "settings/PasswordScrambler.h"

#include <string>
#include <string_view>

namespace tavrin {

class SecretStore;
class SettingsFile;

// The remembered password lives in the desktop's secret store, keyed by the authentication
// service (its host) and the account's e-mail address. The settings file's `Password` key
// then holds only the scrambled empty password (the check tag alone), so the file never
// carries a password.
//
// An older settings file may still hold a scrambled real password there. RecallPassword
// moves it into the secret store once and leaves the empty scramble behind. Without a
// secret service the file is left exactly as it is, so nothing is lost.

// The password to show for `eMail`: a password still in the settings file (moved into the
// store on the way when the store takes it), else the store's, else "". Never fails loudly.
std::string RecallPassword(const SettingsFile& settings, SecretStore& store,
                           std::string_view authService, std::string_view eMail,
                           std::string_view key = DefaultPasswordKey());

// Remembers `password` for `eMail` in the secret store and writes the empty scramble into
// the settings file; an empty password forgets the stored one. When the store is
// unavailable nothing is remembered, the settings file is not touched and the error is
// returned.
Result<void> RememberPassword(const SettingsFile& settings, SecretStore& store,
                              std::string_view authService, std::string_view eMail,
                              std::string_view password,
                              std::string_view key = DefaultPasswordKey());

}  // namespace tavrin
