#pragma once

#include <string>
#include <string_view>

// The edge where the launcher's UTF-8 texts meet the system's UTF-16 ones. Used only inside
// platform/windows; nothing else sees a wide string.
namespace tavrin::windows {

// UTF-8 to UTF-16. A byte sequence that is not UTF-8 becomes U+FFFD, so a broken text can
// never turn into another valid name.
std::wstring Utf8ToWide(std::string_view text);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// "Windows error N: <the system's text>", for error contexts.
std::string SystemErrorText(unsigned long code);

// Text in code page `codePage` (CP_ACP for the system's ANSI code page) to UTF-8.
std::string CodePageToUtf8(std::string_view bytes, unsigned codePage);

}  // namespace tavrin::windows
