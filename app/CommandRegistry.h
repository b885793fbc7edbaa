#pragma once

#include <string>
#include <vector>

namespace tavrin::cli {

// One command of the command-line front end, chosen by its first argument (for example
// "--print-command"). `run` gets the arguments after that flag and returns the exit status.
struct CliCommand {
    std::string flag;
    std::string usage;  // one line, shown by the usage text
    int (*run)(const std::vector<std::string>& args);
};

// Called from a static initialiser in each command's file:
//   static const bool registered = RegisterCommand({"--x", "--x ARG   what it does", &RunX});
bool RegisterCommand(CliCommand command);

const std::vector<CliCommand>& RegisteredCommands();

}  // namespace tavrin::cli
