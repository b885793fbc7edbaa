/*
 * Builds one Windows command line from argv by appending each argument in turn, separated by a
 * single blank; AppendQuoted leaves plain arguments bare and quotes the rest.
 */
#include "platform/windows/CommandLineQuoting.h"

namespace tavrin::windows {
namespace {

void AppendQuoted(std::string& line, const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // The backslashes before a quote are doubled and one more escapes the quote itself:
            // one backslash then a quote gives three backslashes then the quote, since 1*2+1 = 3.
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    // Backslashes before the closing quote would escape it.
    line.append(backslashes * 2, '\\');
    line += '"';
}

}  // namespace

std::string QuoteCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        if (i > 0) {
            line += ' ';
        }
        AppendQuoted(line, argv[i]);
    }
    return line;
}

}  // namespace tavrin::windows
