#include "discovery/ListSubdirectories.h"

#include "platform/FileCalls.h"

#include <filesystem>
#include <system_error>

namespace tavrin {

int ListSubdirectories(const std::string& directory, std::vector<std::string>& list, bool fullPaths,
                       char separator) {
    std::string base = directory;
    if (base.empty() || base.back() != separator) {
        base += separator;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(FilesystemPath(base), error);
    // Collected first and appended at the end, so that a read error half-way through leaves
    // the caller's list as it was instead of half filled.
    std::vector<std::string> found;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) {  // follows links
            continue;
        }
        std::string name = Utf8PathText(it->path().filename());
        if (name.empty() || name.front() == '.') {
            continue;
        }
        found.push_back(fullPaths ? base + name : std::move(name));
    }
    if (!error) {
        list.insert(list.end(), found.begin(), found.end());
    }
    return static_cast<int>(list.size());
}

}  // namespace tavrin
