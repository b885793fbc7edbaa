#pragma once

// The two modules tavrin-launcher loads from beside itself when a command first needs them
// (platform/LoadableModule.h), and the one function each exports. Module and program are
// built together; the version in each function's name keeps a program from calling a module
// of another build whose calls differ.

#include <string>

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

}  // namespace tavrin::cli
