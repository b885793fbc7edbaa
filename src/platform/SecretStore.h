#pragma once

#include "common/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// The desktop's secret store (the Secret Service on Linux): keeps one secret per
// (service, account) pair, for example the password of an e-mail address at an
// authentication service. Every call is synchronous and may block briefly on the session's
// message bus; use it off the window thread where that matters. The secret never passes
// through a file of ours and is never logged. An unavailable store (no session bus, no
// secret service, a locked keyring) gives an error, never a hang or a crash.
class SecretStore {
  public:
    // Stores `secret` for the pair, replacing an earlier one. `label` names the entry in the
    // desktop's keyring manager.
    Result<void> Store(std::string_view service, std::string_view account, std::string_view secret,
                       std::string_view label);

    // The secret of the pair; nullopt (not an error) when none is stored.
    Result<std::optional<std::string>> Lookup(std::string_view service, std::string_view account);

    // Forgets the pair's secret; clearing a pair that holds none is no error.
    Result<void> Clear(std::string_view service, std::string_view account);
};

}  // namespace tavrin
