#pragma once

#include <string>
#include <vector>

#include "launch/GameContext.h"

namespace tavrin {

// Appends the ids of the installed game versions to `list`: the name of every folder in the
// game directory's versions folder whose name does not begin with ".", in the order the
// file system lists them. Folders are listed whatever they hold (a broken or missing
// manifest is the launch's concern). A missing or unreadable versions folder adds nothing.
void ListVersions(const GameContext& context, std::vector<std::string>& list);

}  // namespace tavrin
