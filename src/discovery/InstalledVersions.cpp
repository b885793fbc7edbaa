/*
 * Lists the subfolder names of the context's versions folder and appends them to the caller's
 * list, leaving entries already in it untouched.
 */
#include "discovery/InstalledVersions.h"

#include "discovery/ListSubdirectories.h"

namespace tavrin {

void ListVersions(const GameContext& context, std::vector<std::string>& list) {
    std::vector<std::string> names;
    ListSubdirectories(context.VersionsDirectory(), names, false,
                       context.Conventions().pathSeparator);
    list.insert(list.end(), names.begin(), names.end());
}

}  // namespace tavrin
