// tavrin-launcher --list-remote [release|snapshot|all]
// tavrin-launcher --install VERSION
// tavrin-launcher --install-fabric VERSION [LOADER]
// The official versions, and installing one of them (or Fabric over one) into the game
// directory beside the program, with the download settings of the settings file and the
// same progress on stderr as the launch's file step.
#include <string>
#include <vector>

#include "CommandRegistry.h"
#include "FileCompletion.h"
#include "FrontEndContext.h"
#include "common/ContainedName.h"
#include "launch/GameContext.h"
#include "launch/InstallSettings.h"
#include "launch/InstallVersion.h"
#include "platform/ProgramDirectory.h"
#include "platform/StandardOutput.h"

namespace {

// Exit statuses: 0 done, 1 the list or the install failed, 2 the arguments are wrong.
constexpr int kFailed = 1;
// Also the status for every refused argument, returned before anything is listed or downloaded.
constexpr int kWrongArguments = 2;

// A context holding only the default game directory; every command here lists or installs against
// it.
tavrin::GameContext HereGame() {
    tavrin::GameContext context;
    context.gameDirectory = tavrin::DefaultGameDirectory();
    return context;
}

// Prints the complaint after the command's flag and yields the wrong-arguments status, so callers
// can return it directly.
int Refuse(const char* command, const std::string& message) {
    tavrin::PrintError("tavrin-launcher %s: %s\n", command, message.c_str());
    return kWrongArguments;
}

void PrintNotes(const char* command, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        tavrin::PrintError("tavrin-launcher %s: note: %s\n", command, note.c_str());
    }
}

// What the install is doing, one line each on stderr.
void PrintStep(const char* command, tavrin::InstallStep step) {
    // Stays empty for a step the switch does not name, which prints just the prefix and colon.
    const char* text = "";
    switch (step) {
        case tavrin::InstallStep::VersionList:
            text = "reading the official version list";
            break;
        case tavrin::InstallStep::VersionJson:
            text = "fetching the version's JSON";
            break;
        case tavrin::InstallStep::FabricProfile:
            text = "asking Fabric's meta service for the loader";
            break;
        case tavrin::InstallStep::Files:
            text = "completing the version's files";
            break;
    }
    tavrin::PrintError("tavrin-launcher %s: %s\n", command, text);
}

tavrin::InstallOptions CommandOptions(const char* command, bool progress) {
    // Reads the settings file afresh for each command and takes only its download settings.
    const tavrin::cli::FrontEndSettings frontEnd;
    tavrin::InstallOptions options = tavrin::InstallOptionsFromSettings(frontEnd.file);
    // Listing passes false: only installs get the progress bar and the step lines.
    if (progress) {
        options.files.progress = tavrin::cli::CommandLineProgress(command);
        options.step = [command](tavrin::InstallStep step) { PrintStep(command, step); };
    }
    return options;
}

// The end of an install: the version's id on stdout, or why it failed on stderr.
int Finish(const char* command, const tavrin::Result<tavrin::InstallReport>& done) {
    // A failed result prints only its description; notes and the missing-files warning come only
    // with a finished install.
    if (!done) {
        tavrin::PrintError("tavrin-launcher %s: %s\n", command, done.GetError().Describe().c_str());
        return kFailed;
    }
    PrintNotes(command, done.Value().notes);
    if (!done.Value().files.unavailable.empty()) {
        tavrin::PrintError("tavrin-launcher %s: warning: %s\n", command,
                           tavrin::MissingFilesText(done.Value().files.unavailable,
                                                    "(they have no download address)")
                               .c_str());
    }
    // Only the id reaches stdout, so a script can capture it; everything else went to stderr.
    tavrin::PrintOutput("%s\n", done.Value().versionId.c_str());
    return 0;
}

int RunListRemote(const std::vector<std::string>& args) {
    constexpr const char* command = "--list-remote";
    // No argument means release; two or more are refused before any kind is parsed.
    if (args.size() > 1) {
        return Refuse(command, "expected at most one of release, snapshot or all");
    }
    tavrin::Result<tavrin::RemoteVersionKind> kind =
        tavrin::ParseRemoteVersionKind(args.empty() ? "release" : args[0]);
    if (!kind) {
        return Refuse(command, kind.GetError().Describe());
    }
    tavrin::Result<tavrin::RemoteVersionListing> listing =
        tavrin::ListRemoteVersions(HereGame(), CommandOptions(command, false));
    if (!listing) {
        tavrin::PrintError("tavrin-launcher %s: %s\n", command,
                           listing.GetError().Describe().c_str());
        return kFailed;
    }
    // A non-empty note of the listing goes to stderr as a note line; the versions still print
    // after it.
    if (!listing.Value().note.empty()) {
        PrintNotes(command, {listing.Value().note});
    }
    for (const tavrin::RemoteVersion& version :
         tavrin::FilterVersions(listing.Value().list.versions, kind.Value())) {
        tavrin::PrintOutput("%s\t%s\t%s\n", version.id.c_str(), version.type.c_str(),
                            version.releaseTime.substr(0, 10).c_str());
    }
    return 0;
}

int RunInstall(const std::vector<std::string>& args) {
    constexpr const char* command = "--install";
    // An empty id is refused as well as a wrong count.
    if (args.size() != 1 || args[0].empty()) {
        return Refuse(command, "expected one VERSION, as --list-remote prints it");
    }
    // The id must pass the single-name check; its error description becomes the refusal text.
    if (tavrin::Result<void> safe = tavrin::CheckSingleName(args[0], "version id"); !safe) {
        return Refuse(command, safe.GetError().Describe());
    }
    return Finish(command,
                  tavrin::InstallVersion(HereGame(), args[0], CommandOptions(command, true)));
}

int RunInstallFabric(const std::vector<std::string>& args) {
    constexpr const char* command = "--install-fabric";
    // One or two arguments, none empty: ["1.20"] and ["1.20", "0.15"] pass, ["1.20", ""] and three
    // arguments are refused.
    if (args.empty() || args.size() > 2 || args[0].empty() ||
        (args.size() == 2 && args[1].empty())) {
        return Refuse(command, "expected a game VERSION and optionally a LOADER version");
    }
    // The game version and the loader go through the same name check; the first one that fails
    // decides the message.
    for (const std::string& name : args) {
        if (tavrin::Result<void> safe = tavrin::CheckSingleName(name, "version"); !safe) {
            return Refuse(command, safe.GetError().Describe());
        }
    }
    return Finish(command,
                  tavrin::InstallFabric(HereGame(), args[0], args.size() == 2 ? args[1] : "",
                                        CommandOptions(command, true)));
}

// Runs during static initialisation; the flag is the first argument the front end matches to pick
// RunListRemote.
const bool registeredList = tavrin::cli::RegisterCommand(
    {"--list-remote",
     "--list-remote [release|snapshot|all]   print the official versions, newest first: id, "
     "type and release date, tab-separated (default: release; the list is cached for an hour)",
     &RunListRemote});
const bool registeredInstall = tavrin::cli::RegisterCommand(
    {"--install",
     "--install VERSION   install the official VERSION: its JSON, checked against the version "
     "list, and every file it needs; prints its id",
     &RunInstall});
const bool registeredFabric = tavrin::cli::RegisterCommand(
    {"--install-fabric",
     "--install-fabric VERSION [LOADER]   install Fabric's LOADER (default: the newest stable "
     "one) over the official VERSION, which is installed first when missing; prints the new "
     "version's id",
     &RunInstallFabric});

}  // namespace
