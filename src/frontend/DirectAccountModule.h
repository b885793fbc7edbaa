#pragma once

#include <memory>

#include "frontend/AccountModule.h"

namespace tavrin {

// The account module over this process's own HTTP clients and secret store. The window module
// links it on Linux; on Windows tavrin-login.dll holds it.
std::unique_ptr<AccountModule> MakeDirectAccountModule(AccountModuleSetup setup);

}  // namespace tavrin
