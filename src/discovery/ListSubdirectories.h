#pragma once

#include <string>
#include <vector>

#include "platform/Conventions.h"

namespace tavrin {

// Appends to `list` every subdirectory of `directory` whose name does not begin with "."
// (links to directories count), in the order the file system enumerates them: the bare name,
// or, when `fullPaths` is set, `directory` + separator (added only when missing) + name.
// A directory that cannot be read adds nothing. Returns how many entries `list` holds
// afterwards.
int ListSubdirectories(const std::string& directory, std::vector<std::string>& list, bool fullPaths,
                       char separator = HostConventions().pathSeparator);

}  // namespace tavrin
