// tavrin-launcher --print-command VERSION [--player NAME] [--json]
// Prints the argument text a launch of VERSION would give the Java runtime, built from the
// settings file beside the program, without logging in: the player plays offline, with the
// UUID an offline launch gives the name and a made-up token.
#include <cstdio>
#include <string>
#include <vector>

#include "CommandRegistry.h"
#include "FrontEndContext.h"
#include "account/OfflinePlayer.h"
#include "common/JsonDocument.h"
#include "launch/GameContext.h"
#include "launch/PrepareLaunch.h"
#include "platform/ProgramDirectory.h"
#include "platform/StandardOutput.h"

namespace {

constexpr const char* kUsage =
    "--print-command VERSION [--player NAME] [--json]   "
    "print the game's argument text (or, with --json, the text and "
    "its arguments) for a launch of VERSION";

int Fail(const std::string& message) {
    tavrin::PrintError("tavrin-launcher --print-command: %s\n", message.c_str());
    return 2;
}

int RunPrintCommand(const std::vector<std::string>& args) {
    bool asJson = false;
    const tavrin::cli::VersionArguments parsed = tavrin::cli::ParseVersionArguments(
        args, kUsage, [&](const std::vector<std::string>& all, std::size_t& i, std::string&) {
            if (all[i] == "--json") {
                asJson = true;
                return true;
            }
            return false;
        });
    if (!parsed.error.empty()) {
        return Fail(parsed.error);
    }
    const std::string& versionId = parsed.versionId;

    const tavrin::cli::FrontEndSettings frontEnd;
    const std::string playerName =
        parsed.playerGiven ? parsed.playerName : frontEnd.file.ReadSetting("PlayerName");

    tavrin::GameContext context;
    context.gameDirectory = tavrin::DefaultGameDirectory();
    // No login here: the same UUID as an offline launch of this name, so the text is what
    // `--launch --player` starts; the token stays empty, so the launch makes one up.
    const tavrin::LaunchRequest request =
        tavrin::MakeLaunchRequest(frontEnd.settings.Snapshot(), versionId, playerName, "",
                                  tavrin::OfflinePlayerUuid(playerName), "");
    const auto prepared = tavrin::PrepareLaunchArguments(context, request);
    if (!prepared.Ok()) {
        return Fail(prepared.GetError().Describe());
    }

    if (!asJson) {
        tavrin::PrintOutput("%s\n", prepared.Value().text.c_str());
        return 0;
    }
    tavrin::JsonDocument doc;
    doc.Reset(static_cast<int>(tavrin::JsonValueType::Object));
    doc.SetText("text", prepared.Value().text);
    doc.SetValue("argv", "[]");
    const std::vector<std::string>& argv = prepared.Value().argv;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        // An index equal to the array's length appends.
        doc.SetText("argv[" + std::to_string(i) + "]", argv[i]);
    }
    tavrin::PrintOutput("%s\n", doc.ToText().c_str());
    return 0;
}

const bool registered = tavrin::cli::RegisterCommand({"--print-command", kUsage, &RunPrintCommand});

}  // namespace
