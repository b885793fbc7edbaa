/*
 * Loads the login module's window-accounts factory once, under a mutex. It keeps either the module
 * the factory made or the reason the load failed.
 */
#include "winshell/AccountModuleLoader.h"

#include "platform/LoadableModule.h"

namespace tavrin::winshell {
namespace {

// The module and function the login module exports for the windows (app/Modules.h).
constexpr const char* kLoginModule = "login";
constexpr const char* kWindowAccountsFunction = "TavrinWindowAccountsV1";
using WindowAccountsFunction = AccountModule* (*)(const AccountModuleSetup& setup);

}  // namespace

AccountModule* AccountModuleLoader::Get(std::string& why) {
    std::lock_guard lock(m_mutex);
    // m_tried is set before loading, so a failed load is never retried and later calls get the
    // stored reason.
    if (!m_tried) {
        m_tried = true;
        auto make = LoadModuleFunction<WindowAccountsFunction>(
            kLoginModule, kWindowAccountsFunction, m_directory);
        if (make) {
            // The loader owns the module the factory returns from here on.
            m_module.reset(make.Value()(m_setup));
        } else {
            m_failure = "无法载入登录模块：" + make.GetError().Describe();
        }
    }
    why = m_failure;
    return m_module.get();
}

AccountModule* AccountModuleLoader::IfLoaded() {
    std::lock_guard lock(m_mutex);
    return m_module.get();
}

}  // namespace tavrin::winshell
