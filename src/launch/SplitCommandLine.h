#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// Splits a command-line text into arguments the way the Windows C runtime does, so the
// game sees the same argv on Linux (where the launcher hands argv to posix_spawn) as on
// Windows (where the runtime of the game splits the text itself):
//   - spaces and tabs outside quotes separate arguments; runs of them count as one;
//   - a double quote switches quoting on or off and is not part of the argument; a quote
//     starts an argument, so "" on its own is an empty argument;
//   - 2n backslashes before a quote give n backslashes and the quote switches quoting;
//     2n+1 backslashes before a quote give n backslashes and a literal quote;
//   - backslashes that are not before a quote are literal;
//   - inside a quoted run, "" gives one literal quote and the run goes on (the rule of the
//     C runtimes since 2008).
std::vector<std::string> SplitCommandLine(std::string_view text);

// The text that SplitCommandLine turns back into exactly one argument equal to `value`.
// Bare when `value` is not empty and holds no space, tab, newline or double quote;
// otherwise in double quotes, with the backslashes before a quote and at the end doubled
// and every quote escaped.
std::string QuoteArgument(std::string_view value);

// `value` always in double quotes, escaped as QuoteArgument does. For a text without a
// double quote and without a trailing backslash this is "\"" + value + "\"".
std::string QuoteAlways(std::string_view value);

}  // namespace tavrin
