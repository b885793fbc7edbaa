#include <cstdio>
#include <string>
#include <vector>

#include "CommandRegistry.h"
#include "platform/ProgramEntry.h"
#ifdef TAVRIN_WITH_GUI
#include "GuiMain.h"
#endif

namespace {

void PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: tavrin-launcher [COMMAND ...]\n"
        "Without a command the launcher's window opens.\n"
        "Commands:\n",
        out);
    for (const auto& command : tavrin::cli::RegisteredCommands()) {
        std::fprintf(out, "  %s\n", command.usage.c_str());
    }
}

}  // namespace

int tavrin::ProgramMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
#ifdef TAVRIN_WITH_GUI
        return RunGui(argc, argv);
#else
        PrintUsage(stdout);
        return 0;
#endif
    }
    if (args[0] == "--help" || args[0] == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    for (const auto& command : tavrin::cli::RegisteredCommands()) {
        if (command.flag == args[0]) {
            return command.run(std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    std::fprintf(stderr, "tavrin-launcher: unknown command %s\n", args[0].c_str());
    PrintUsage(stderr);
    return 2;
}
