#pragma once

#include <string>
#include <vector>

namespace tavrin::windows {

// One command-line text from `argv`, quoted so that CommandLineToArgvW and the C runtime of
// the child (Java's launcher among them) read back exactly `argv`: an argument with a blank
// or a quote, or an empty one, goes in quotes; a quote inside gets a backslash, and the
// backslashes before a quote (or before the closing quote) are doubled. Others stay as they
// are. UTF-8 in, UTF-8 out.
std::string QuoteCommandLine(const std::vector<std::string>& argv);

}  // namespace tavrin::windows
