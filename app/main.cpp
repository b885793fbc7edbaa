#include <cstdio>
#include <string>
#include <vector>

#include "CommandRegistry.h"

namespace {

void PrintUsage(std::FILE* out) {
    std::fputs("Usage: tavrin-launcher [COMMAND ...]\n"
               "Without a command the launcher's window opens.\n"
               "Commands:\n",
               out);
    for (const auto& command : tavrin::cli::RegisteredCommands()) {
        std::fprintf(out, "  %s\n", command.usage.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(stdout);
        return 0;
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
