/*
 * Keeps the registered commands in one function-local static vector, which exists once first used,
 * so static initialisers in other files can register before main; each registration re-sorts by
 * flag.
 */
#include "CommandRegistry.h"

#include <algorithm>

namespace tavrin::cli {
namespace {

std::vector<CliCommand>& Registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

}  // namespace

bool RegisterCommand(CliCommand command) {
    auto& commands = Registry();
    commands.push_back(std::move(command));
    std::sort(commands.begin(), commands.end(),
              [](const CliCommand& a, const CliCommand& b) { return a.flag < b.flag; });
    return true;
}

const std::vector<CliCommand>& RegisteredCommands() {
    return Registry();
}

}  // namespace tavrin::cli
