/*
 * Sends the command line to one of three paths. With no arguments it opens the window, or prints
 * the usage when built without GUI support. With `--help` or `-h` it prints the usage. Otherwise
 * the first argument is matched against the registered commands.
 */
#include <string>
#include <string_view>
#include <vector>

#include "CommandRegistry.h"
#include "platform/ProgramEntry.h"
#include "platform/StandardOutput.h"
#ifdef TAVRIN_WITH_GUI
#include "GuiMain.h"
#endif

namespace {

// On standard output when asked for, on standard error after a mistake.
void PrintUsage(void (*write)(std::string_view)) {
    std::string text =
        "Usage: tavrin-launcher [COMMAND ...]\n"
        "Without a command the launcher's window opens.\n"
        "Commands:\n";
    for (const auto& command : tavrin::cli::RegisteredCommands()) {
        text += "  " + command.usage + "\n";
    }
    write(text);
}

}  // namespace

int tavrin::ProgramMain(int argc, char** argv) {
    // Drops argv[0], so args[0] is the command flag.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
#ifdef TAVRIN_WITH_GUI
        return RunGui(argc, argv);
#else
        PrintUsage(tavrin::WriteOutput);
        return 0;
#endif
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintUsage(tavrin::WriteOutput);
        return 0;
    }
    for (const auto& command : tavrin::cli::RegisteredCommands()) {
        if (command.flag == args[0]) {
            // The first command whose flag matches runs, and it receives only the arguments after
            // its flag.
            return command.run(std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    tavrin::PrintError("tavrin-launcher: unknown command %s\n", args[0].c_str());
    PrintUsage(tavrin::WriteError);
    // For an unknown command, exit status 2 matches the status `--print-command` gives for its own
    // usage errors.
    return 2;
}
