#pragma once

#include <string>
#include <string_view>

namespace tavrin::windows {

// The one pair of conversions at the edge of the Windows code: texts are UTF-8 inside the
// launcher and UTF-16 in every call to the system. Invalid UTF-8 becomes U+FFFD, unpaired
// surrogates too.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// Text in code page `codePage` (CP_ACP for the system's ANSI code page) to UTF-8.
std::string CodePageToUtf8(std::string_view bytes, unsigned codePage);

}  // namespace tavrin::windows
