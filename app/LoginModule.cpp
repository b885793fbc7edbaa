// libtavrin-login.so: the logins of the command line (HTTP, the desktop's secret store, the QR
// code), loaded by tavrin-launcher only for `--launch` without `--player` and for `--login`.
#include <cstdio>
#include <iostream>

#include "Modules.h"
#include "QrBlocks.h"
#include "account/MicrosoftAccount.h"
#include "platform/SecretStore.h"
#include "platform/StandardOutput.h"
#include "platform/Terminal.h"

extern "C" __attribute__((visibility("default"))) void TavrinLoginForLaunchV1(
    tavrin::cli::ModuleLoginCall& call) {
    if (call.passwordFromStdin) {
        call.login.password = tavrin::ReadPasswordLine(std::cin).value_or("");
    }
    tavrin::SecretStore secrets;
    call.result = tavrin::LoginForLaunch(*call.settings, secrets, call.login, *call.session);
    call.succeeded = call.result.Succeeded();
}

namespace {

// The device code for the player, on standard output: the code, the link, and on a terminal
// the QR code of the link with the code filled in.
void PrintDeviceCode(const tavrin::DeviceCode& code) {
    tavrin::PrintOutput("To sign in with your Microsoft account, open %s and enter the code %s\n",
                        code.verificationUri.c_str(), code.userCode.c_str());
    tavrin::PrintOutput("请在浏览器中打开 %s 并输入代码 %s（%d 分钟内有效）\n",
                        code.verificationUri.c_str(), code.userCode.c_str(), code.expiresIn / 60);
    if (tavrin::StandardOutputIsTerminal()) {
        const std::string qr =
            tavrin::cli::QrBlocks(code.verificationUri + "?otc=" + code.userCode);
        tavrin::WriteOutput(qr.c_str());
    }
    tavrin::PrintOutput("Waiting for the sign-in...\n");
    tavrin::FlushOutput();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void TavrinMicrosoftLoginV1(
    tavrin::cli::ModuleMicrosoftCall& call) {
    if (auto hosts = tavrin::ReadMicrosoftHosts(*call.settings)) {
        call.warnings = hosts.Value().warnings;
    }
    tavrin::SecretStore secrets;
    tavrin::MicrosoftLoginOptions options;
    options.showCode = &PrintDeviceCode;
    auto signIn = call.newDeviceLogin
                      ? tavrin::MicrosoftDeviceLogin(*call.settings, secrets, options)
                      : tavrin::MicrosoftSessionForLaunch(*call.settings, secrets, options);
    if (!signIn) {
        call.status = signIn.GetError().Describe();
        return;
    }
    call.succeeded = true;
    if (!signIn.Value().notKept.empty()) {
        call.warnings.push_back(signIn.Value().notKept);
    }
    call.playerName = signIn.Value().playerName;
    call.uuid = signIn.Value().uuid;
    call.accessToken = signIn.Value().accessToken;
    call.xuid = signIn.Value().xuid;
}
