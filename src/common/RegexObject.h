#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// A search with an ECMAScript regular expression whose matches are read afterwards by
// 1-based index. Each Search replaces the previous matches. Used on one thread only.
//
// The engine (std::regex) matches recursively, so a very long text could exhaust the stack;
// Search therefore refuses texts longer than kMaxTextBytes. The HTTP client passes at most
// 1024 bytes.
class RegexObject {
  public:
    static constexpr std::size_t kMaxTextBytes = 16 * 1024;

    // True when the search ran (also when nothing matched); false for an invalid pattern,
    // a text over kMaxTextBytes or an engine failure, and then no matches are held.
    // `quoteMarker`: every "#引号" in the pattern stands for a double quote.
    bool Search(std::string_view pattern, std::string_view text, bool caseSensitive = false,
                bool multiline = true, bool global = true, bool quoteMarker = false);

    // Capture group `groupIndex` of match `matchIndex`, both 1-based; empty for an index
    // beyond the matches or groups and for a group that took no part in the match.
    std::string SubMatchText(int matchIndex, int groupIndex) const;

    // Number of matches of the last search.
    int MatchCount() const { return static_cast<int>(m_matches.size()); }

  private:
    // Per match, the text of each capture group (group 1 first).
    std::vector<std::vector<std::string>> m_matches;
    std::string m_text;
};

}  // namespace tavrin
