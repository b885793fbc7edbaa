#include "ModuleLogin.h"

#include "Modules.h"
#include "platform/LoadableModule.h"

namespace tavrin::cli {

ModuleLoginResult LoginForLaunchInModule(const SettingsFile& settings, const LaunchLogin& login,
                                         bool passwordFromStdin, LaunchSession& session) {
    ModuleLoginResult answer;
    auto loginFunction = LoadModuleFunction<LoginFunction>(kLoginModule, kLoginFunction);
    if (!loginFunction) {
        answer.attempted = true;
        answer.status = loginFunction.GetError().Describe();
        return answer;
    }
    ModuleLoginCall call;
    call.settings = &settings;
    call.login = login;
    call.passwordFromStdin = passwordFromStdin;
    call.session = &session;
    loginFunction.Value()(call);
    answer.attempted = call.result.attempted;
    answer.succeeded = call.succeeded;
    answer.status = std::move(call.result.status);
    answer.secretToMask = std::move(call.result.secretToMask);
    answer.service = std::move(call.result.service);
    answer.characters = std::move(call.result.characters);
    return answer;
}

}  // namespace tavrin::cli
