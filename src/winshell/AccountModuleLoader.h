#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "frontend/AccountModule.h"

namespace tavrin::winshell {

// The account module of tavrin-login.dll beside the program, loaded by the first call that
// needs it and kept until the windows end. Any thread.
class AccountModuleLoader {
  public:
    // `directory`: where the module is; empty: beside the running program.
    AccountModuleLoader(AccountModuleSetup setup, std::string directory)
        : m_setup(std::move(setup)), m_directory(std::move(directory)) {}

    // The module, loading it on the first call; null when it cannot be loaded, with `why`
    // saying so (the same reason on every later call).
    AccountModule* Get(std::string& why);
    // The module when an earlier call loaded it; null otherwise (nothing is loaded here).
    AccountModule* IfLoaded();

  private:
    AccountModuleSetup m_setup;
    std::string m_directory;
    std::mutex m_mutex;
    bool m_tried = false;
    std::unique_ptr<AccountModule> m_module;
    std::string m_failure;
};

}  // namespace tavrin::winshell
