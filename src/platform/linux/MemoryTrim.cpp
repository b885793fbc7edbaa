#include "platform/MemoryTrim.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
};

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A shared library's file name: "libX.so" or "libX.so.6.4.2".
bool IsSharedLibrary(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return EndsWith(name, ".so") || name.find(".so.") != std::string::npos;
}

// The mappings whose resident pages are all clean copies of a data file: read-only, not
// executable, private, backed by a file that is not a library, and without a single page
// of its own (no "Anonymous" page: nothing was ever written into it). Dropping such pages
// loses nothing; the next read brings them back from the file.
std::vector<Mapping> CleanDataFileMappings() {
    std::vector<Mapping> found;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    Mapping current;
    bool candidate = false;
    while (std::getline(smaps, line)) {
        std::istringstream fields(line);
        std::string range;
        std::string second;  // the permissions on a header line, a number on the others
        fields >> range >> second;
        const std::size_t dash = range.find('-');
        if (dash != std::string::npos && second.size() == 4) {
            // A mapping's header line: "start-end perms offset dev inode path".
            std::string offset;
            std::string device;
            std::string inode;
            std::string path;
            fields >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            current.start = std::stoull(range.substr(0, dash), nullptr, 16);
            current.end = std::stoull(range.substr(dash + 1), nullptr, 16);
            candidate = second == "r--p" && inode != "0" && !path.empty() && path[0] == '/' &&
                        !EndsWith(path, " (deleted)") && !IsSharedLibrary(path);
            continue;
        }
        if (candidate && range == "Anonymous:") {
            // "Anonymous:   0 kB": the number came in as the second field.
            if (second == "0") {
                found.push_back(current);
            }
            candidate = false;
        }
    }
    return found;
}

}  // namespace

void TrimWorkingSet() {
    // Releases free memory at the top of the heap and in every arena; the result only says
    // whether anything was released.
    malloc_trim(0);
    for (const Mapping& mapping : CleanDataFileMappings()) {
        // Page-out, not "don't need": should the range have been unmapped and mapped anew
        // since the list was read, its new contents are still kept (written back or left
        // alone), never thrown away. Kernels before 5.4 refuse it; nothing changes then.
        madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start, MADV_PAGEOUT);
    }
}

}  // namespace tavrin
