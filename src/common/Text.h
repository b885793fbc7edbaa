#pragma once

#include <string>
#include <string_view>
#include <vector>

// Small text helpers shared by every module. Texts are byte strings in the platform's
// narrow encoding (UTF-8 here); positions count bytes.
namespace tavrin {

// Removes leading and trailing ASCII spaces and full-width spaces (U+3000); tabs, CR and LF stay.
std::string TrimSpaces(std::string_view text);

// Removes leading and trailing blanks: spaces, tabs, CR, LF, vertical tab and form feed.
std::string TrimBlanks(std::string_view text);

// The text left of the first `separator` at or after byte position `start` (1-based; 0 or
// less means 1); empty when there is none.
std::string TextBefore(std::string_view text, std::string_view separator, int start = 1,
                       bool caseInsensitive = false);

// The text between the first `open` (searched from `start`, 1-based) and the next `close`
// after it; empty when either is missing. "#引号" in either marker stands for a double quote.
std::string TextBetween(std::string_view text, std::string_view open, std::string_view close,
                        int start = 1, bool caseInsensitive = false);

// Splits at every occurrence of `separator` (which must not be empty); keeps empty pieces.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// Joins pieces with `separator`.
std::string JoinText(const std::vector<std::string>& pieces, std::string_view separator);

// Splits at `separator`, keeps the first of equal pieces (compared exactly), joins again.
std::string UniqueJoin(std::string_view text, std::string_view separator);

// ASCII-only case mapping; bytes of multi-byte characters stay as they are.
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// Position of `needle` in `haystack` at or after `from` (0-based), or npos.
std::size_t FindText(std::string_view haystack, std::string_view needle, std::size_t from = 0,
                     bool caseInsensitive = false);

// Every occurrence of `from` replaced by `to`, scanning left to right; replaced text is
// never searched again.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       bool caseInsensitive = false);

bool StartsWith(std::string_view text, std::string_view prefix, bool caseInsensitive = false);
bool EndsWith(std::string_view text, std::string_view suffix, bool caseInsensitive = false);

}  // namespace tavrin
