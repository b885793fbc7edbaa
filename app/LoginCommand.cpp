// tavrin-launcher --login microsoft
// Signs in a Microsoft account by device code: prints the code and the link (and on a
// terminal the QR code), waits for the player to finish in the browser, keeps the tokens in
// the desktop's secret store and prints the player's name, or the reason it failed.
#include <cstdio>
#include <string>
#include <vector>

#include "CommandRegistry.h"
#include "FrontEndContext.h"
#include "ModuleLogin.h"
#include "platform/StandardOutput.h"

namespace {

constexpr const char* kUsage =
    "--login microsoft   sign in a Microsoft account by device code (code, link and QR code on "
    "standard output); the tokens are kept in the desktop's secret store for --launch VERSION "
    "--account microsoft";

int RunLogin(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0] != "microsoft") {
        tavrin::PrintError("tavrin-launcher --login: usage: %s\n", kUsage);
        return 2;
    }
    const tavrin::cli::FrontEndSettings frontEnd;
    tavrin::cli::MicrosoftPlayer player = tavrin::cli::MicrosoftPlayerInModule(frontEnd.file, true);
    for (const std::string& warning : player.warnings) {
        tavrin::PrintError("tavrin-launcher --login: %s\n", warning.c_str());
    }
    if (!player.succeeded) {
        tavrin::PrintError("tavrin-launcher --login: %s\n", player.status.c_str());
        return 2;
    }
    tavrin::PrintOutput("Signed in as %s\n", player.playerName.c_str());
    return 0;
}

const bool registered = tavrin::cli::RegisterCommand({"--login", kUsage, &RunLogin});

}  // namespace
