#pragma once

#include <string>
#include <vector>

#include "common/Result.h"
#include "platform/DesktopOpen.h"

namespace tavrin {

// File name of the change log beside the program.
inline constexpr const char* kChangeLogFileName = "更新日志.txt";

// The 24 lines of the change log, in order.
const std::vector<std::string>& ChangeLogLines();

// The bytes of the change log: the lines, each followed by one empty line except the last,
// CR LF line ends, nothing after the last line.
std::string ChangeLogText();

// What the first start did with the change log.
enum class ChangeLogOutcome {
    AlreadyThere,  // the file existed: neither written nor opened
    WrittenAndOpened,
    WrittenNotOpened,  // written, but the desktop could not open it
    NotWritten,        // could not be written (nothing opened)
};

// On the first start (no file programDirectory/更新日志.txt yet): writes the change log there
// and opens it with `opener`. An existing file is never rewritten or opened. The file is
// written under a temporary name and renamed into place, so no half-written change log is
// ever left behind.
ChangeLogOutcome WriteChangeLogOnce(const std::string& programDirectory,
                                    const DesktopOpener& opener);

}  // namespace tavrin
