#pragma once

// The two modules tavrin-launcher loads from beside itself when a command first needs them
// (platform/LoadableModule.h), and the one function each exports. Module and program are
// built together; the version in each function's name keeps a program from calling a module
// of another build whose calls differ.

#include <string>
#include <vector>

#include "account/LaunchSession.h"
#include "account/LoginForLaunch.h"

namespace tavrin::cli {

// The window: Qt Widgets, the skin, the secret store, the HTTP clients and X11 retitling.
inline constexpr const char* kWindowModule = "window";
inline constexpr const char* kRunWindowFunction = "TavrinRunWindowV1";
// Runs the launcher's windows until the program ends; the program's exit status.
using RunWindowFunction = int (*)(int argc, char** argv);

// The login of the command line: the HTTP client and the secret store.
inline constexpr const char* kLoginModule = "login";
inline constexpr const char* kLoginFunction = "TavrinLoginForLaunchV1";

// One login before a command-line launch, handed to the login module and filled by it.
struct ModuleLoginCall {
    const SettingsFile* settings = nullptr;
    LaunchLogin login;
    bool passwordFromStdin = false;  // the module reads the password's line itself
    LaunchSession* session = nullptr;
    // Filled by the module: LoginForLaunch's answer and whether the launch may go on.
    LaunchLoginResult result;
    bool succeeded = false;
};
using LoginFunction = void (*)(ModuleLoginCall& call);

// The Microsoft account of the command line, in the same module: the stored account (tokens
// from the secret store, refreshed as needed) or the device login, which prints the code, the
// link and, on a terminal, the QR code on standard output and waits.
inline constexpr const char* kMicrosoftLoginFunction = "TavrinMicrosoftLoginV1";

struct ModuleMicrosoftCall {
    const SettingsFile* settings = nullptr;
    bool newDeviceLogin = false;  // --login microsoft: always a new device login
    // Filled by the module.
    bool succeeded = false;
    std::string status;                 // the reason of a failure
    std::vector<std::string> warnings;  // plain-http hosts set by hand
    std::string playerName;
    std::string uuid;
    std::string accessToken;  // secret: for the game and its output mask only
    std::string xuid;
};
using MicrosoftLoginFunction = void (*)(ModuleMicrosoftCall& call);

// The logins of the Win32 windows, in the same module on Windows: a new account module
// (frontend/AccountModule.h) over the setup's settings file, deleted by its owner.
inline constexpr const char* kWindowAccountsFunction = "TavrinWindowAccountsV1";

}  // namespace tavrin::cli
