// The Win32 windows' logins in tavrin-login.dll: the window module asks for an account module
// the first time a login needs one, so a window nobody logs in from never loads the network
// or the secret store.
#include "frontend/DirectAccountModule.h"

extern "C" tavrin::AccountModule* TavrinWindowAccountsV1(const tavrin::AccountModuleSetup& setup) {
    return tavrin::MakeDirectAccountModule(setup).release();
}
