#pragma once

#include <string>
#include <vector>

#include "launch/GameContext.h"
#include "launch/GameFiles.h"

namespace tavrin {

// The newest of `versions` (installed version ids) that no other of them inherits from
// (its manifest's "inheritsFrom"): a parent such as a vanilla base under a mod loader is
// never meant to be started by itself. Newest by the manifest's "releaseTime"
// (ISO 8601, "2023-06-12T13:25:51+00:00"); a version whose manifest has none, or one that
// cannot be read, counts by its manifest file's modification time instead. Of equal times
// the greater id wins. Empty when `versions` is empty.
std::string NewestLeafVersion(const GameContext& context, const std::vector<std::string>& versions,
                              const GameFiles& files = {});

// The index into `versions` (the main window's list) that is selected at start:
// 1. `lastVersion`, the version launched last, when it is among them;
// 2. else `storedSelection`, the list index the window saved when it closed, when it is set
//    and names an entry (a settings file from before the last version was remembered);
// 3. else NewestLeafVersion.
// -1 when `versions` is empty.
int StartVersionIndex(const GameContext& context, const std::vector<std::string>& versions,
                      const std::string& lastVersion, const std::string& storedSelection,
                      const GameFiles& files = {});

// Seconds since 1970-01-01T00:00:00Z of an ISO 8601 time "YYYY-MM-DDTHH:MM:SS" with an
// optional fraction and an optional "Z" or "+HH:MM"/"-HH:MM" offset; false when the text
// is no such time.
bool ParseReleaseTime(const std::string& text, long long& seconds);

}  // namespace tavrin
