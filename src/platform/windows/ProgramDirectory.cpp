/*
 * Finds the folder holding the running executable from its own module path, growing the buffer
 * until that path fits, and builds the default game folder inside that folder.
 */
#include "platform/ProgramDirectory.h"

#include "platform/Conventions.h"
#include "platform/windows/WideText.h"

#include <windows.h>

namespace tavrin {

std::string ProgramDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return ".";
        }
        // A full buffer means the path was cut: a 260-character path in 260 slots returns 260, so
        // the buffer doubles to 520 and the read repeats.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // cut short: a longer path than MAX_PATH
    }
    std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return ".";
    }
    // "C:\" keeps its separator: "C:" alone would mean the drive's current directory.
    if (separator == 2 && path[1] == L':') {
        return windows::WideToUtf8(path.substr(0, 3));
    }
    return windows::WideToUtf8(path.substr(0, separator));
}

std::string DefaultGameDirectory() {
    const PlatformConventions& conventions = HostConventions();
    std::string directory = ProgramDirectory();
    // A drive root such as "C:\" ends in a separator; it is dropped before the join.
    if (!directory.empty() && directory.back() == conventions.pathSeparator) {
        directory.pop_back();
    }
    return JoinPath(conventions, directory, conventions.gameDirectoryName);
}

}  // namespace tavrin
