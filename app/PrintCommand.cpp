// tavrin-launcher --print-command VERSION [--player NAME] [--json]
// Prints the argument text a launch of VERSION would give the Java runtime, built from the
// settings file beside the program, without logging in (token and UUID are random).
#include <cstdio>
#include <string>
#include <vector>

#include "CommandRegistry.h"
#include "common/JsonDocument.h"
#include "launch/GameContext.h"
#include "launch/PrepareLaunch.h"
#include "platform/ProgramDirectory.h"
#include "settings/LauncherSettings.h"
#include "settings/SettingsFile.h"

namespace {

constexpr const char* kUsage =
    "--print-command VERSION [--player NAME] [--json]   "
    "print the game's argument text (or, with --json, the text and "
    "its arguments) for a launch of VERSION";

int Fail(const std::string& message) {
    std::fprintf(stderr, "tavrin-launcher --print-command: %s\n", message.c_str());
    return 2;
}

int RunPrintCommand(const std::vector<std::string>& args) {
    std::string versionId;
    std::string playerName;
    bool playerGiven = false;
    bool asJson = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            asJson = true;
        } else if (arg == "--player") {
            if (i + 1 >= args.size()) {
                return Fail("--player needs a NAME");
            }
            playerName = args[++i];
            playerGiven = true;
        } else if (arg.rfind("--", 0) == 0) {
            return Fail("unknown option " + arg);
        } else if (versionId.empty()) {
            versionId = arg;
        } else {
            return Fail("more than one VERSION given: " + arg);
        }
    }
    if (versionId.empty()) {
        return Fail(std::string("missing VERSION; usage: ") + kUsage);
    }

    const tavrin::SettingsFile settingsFile(tavrin::SettingsFilePath(tavrin::ProgramDirectory()));
    tavrin::LauncherSettings settings;
    tavrin::LoadSettings(settingsFile, settings);
    if (!playerGiven) {
        playerName = settingsFile.ReadSetting("PlayerName");
    }

    tavrin::GameContext context;
    context.gameDirectory = tavrin::DefaultGameDirectory();
    // No login here: token, UUID and user properties stay empty, so the launch makes them up.
    const tavrin::LaunchRequest request =
        tavrin::MakeLaunchRequest(settings.Snapshot(), versionId, playerName, "", "", "");
    const auto prepared = tavrin::PrepareLaunchArguments(context, request);
    if (!prepared.Ok()) {
        return Fail(prepared.GetError().Describe());
    }

    if (!asJson) {
        std::printf("%s\n", prepared.Value().text.c_str());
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
    std::printf("%s\n", doc.ToText().c_str());
    return 0;
}

const bool registered = tavrin::cli::RegisterCommand({"--print-command", kUsage, &RunPrintCommand});

}  // namespace
