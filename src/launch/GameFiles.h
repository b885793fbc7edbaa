#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tavrin {

struct GameContext;

// How the launch core reaches the disk. Paths are built in the GameContext's text form,
// which is what ends up on the command line; `hostPath` turns such a path into the path
// opened on this machine. The launcher builds its paths in the host's own form, so an empty
// `hostPath` means "open the path as it is". Tests that build the Windows text form
// ("D:\\MC\\.minecraft\\...") on Linux map it onto a temporary directory (OntoDirectory).
//
// Stateless apart from the mapping; safe to share between threads when the mapping is.
struct GameFiles {
    std::function<std::string(const std::string&)> hostPath;

    std::string HostPath(const std::string& path) const;
    // True when a regular file (or a link to one) is at `path`.
    bool FileExists(const std::string& path) const;
    bool DirectoryExists(const std::string& path) const;
    // True when anything (a file, a folder, a link that leads somewhere) is at `path`.
    bool AnythingAt(const std::string& path) const;
    // The whole file, or nothing when it is missing or cannot be read.
    std::optional<std::string> ReadBytes(const std::string& path) const;
};

// Maps the paths of `textForm` onto `hostDirectory`: the text form's game directory prefix
// becomes `hostDirectory` and the text form's path separators in the rest become '/'.
// Paths outside the text form's game directory are opened as they are.
GameFiles OntoDirectory(const GameContext& textForm, std::string hostDirectory);

}  // namespace tavrin
