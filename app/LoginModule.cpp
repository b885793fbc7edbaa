// libtavrin-login.so: the login before a command-line launch (HTTP and the desktop's secret
// store), loaded by tavrin-launcher only for `--launch` without `--player`.
#include <iostream>

#include "Modules.h"
#include "platform/SecretStore.h"

extern "C" __attribute__((visibility("default"))) void TavrinLoginForLaunchV1(
    tavrin::cli::ModuleLoginCall& call) {
    if (call.passwordFromStdin) {
        call.login.password = tavrin::ReadPasswordLine(std::cin).value_or("");
    }
    tavrin::SecretStore secrets;
    call.result = tavrin::LoginForLaunch(*call.settings, secrets, call.login, *call.session);
    call.succeeded = call.result.Succeeded();
}
