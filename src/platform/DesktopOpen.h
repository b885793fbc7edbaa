#pragma once

#include <functional>
#include <string>

#include "common/Result.h"

namespace tavrin {

// Opens a file with the program the desktop associates with its kind (a text file in the
// desktop's text viewer), the way a user's double click would. The call does not wait for
// that program: it returns once the request has been handed over.
using DesktopOpener = std::function<Result<void>(const std::string& path)>;

// The desktop's own opener. On Linux: `xdg-open PATH`, started detached with its input and
// output on /dev/null; the path travels as one argument and is never read by a shell.
// Fails when no opener program is installed or it cannot be started.
Result<void> OpenWithDesktop(const std::string& path);

// OpenWithDesktop as a DesktopOpener, for the windows' context (tests put their own in).
DesktopOpener SystemDesktopOpener();

}  // namespace tavrin
