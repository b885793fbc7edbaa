/*
 * Runs the command line's two logins inside the login module. Each function loads its one exported
 * function by name, fills a call structure that points at the caller's settings (and, for the
 * launch login, its session), calls it, and moves what the module filled in into the caller's
 * answer. If the module cannot be loaded, the function returns at once with the loader's reason as
 * the status.
 */
#include "ModuleLogin.h"

#include "Modules.h"
#include "platform/LoadableModule.h"

namespace tavrin::cli {

ModuleLoginResult LoginForLaunchInModule(const SettingsFile& settings, const LaunchLogin& login,
                                         bool passwordFromStdin, LaunchSession& session) {
    ModuleLoginResult answer;
    auto loginFunction = LoadModuleFunction<LoginFunction>(kLoginModule, kLoginFunction);
    if (!loginFunction) {
        // Marked as attempted, so the caller reports a failed login and not a login that had no
        // e-mail address or password to try.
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
    // The module sets `succeeded` from the result's Succeeded(), so it is copied from the call and
    // not from the result.
    answer.attempted = call.result.attempted;
    answer.succeeded = call.succeeded;
    // The call is discarded on return, so its strings and lists are moved rather than copied.
    answer.status = std::move(call.result.status);
    answer.secretToMask = std::move(call.result.secretToMask);
    answer.service = std::move(call.result.service);
    answer.characters = std::move(call.result.characters);
    return answer;
}

MicrosoftPlayer MicrosoftPlayerInModule(const SettingsFile& settings, bool newDeviceLogin) {
    MicrosoftPlayer player;
    auto function =
        LoadModuleFunction<MicrosoftLoginFunction>(kLoginModule, kMicrosoftLoginFunction);
    if (!function) {
        player.status = function.GetError().Describe();
        return player;
    }
    ModuleMicrosoftCall call;
    call.settings = &settings;
    call.newDeviceLogin = newDeviceLogin;
    function.Value()(call);
    player.succeeded = call.succeeded;
    player.status = std::move(call.status);
    player.warnings = std::move(call.warnings);
    player.playerName = std::move(call.playerName);
    player.uuid = std::move(call.uuid);
    player.accessToken = std::move(call.accessToken);
    player.xuid = std::move(call.xuid);
    return player;
}

}  // namespace tavrin::cli
