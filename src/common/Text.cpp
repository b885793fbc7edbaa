/*
 * Byte-oriented string helpers for trimming, searching with optional ASCII-only case folding,
 * cutting text around markers, splitting, joining and replacing. FindText is the common search,
 * using EqualAt on its case-insensitive path. TextBefore, TextBetween and ReplaceAll all search
 * through FindText, and StartIndex turns callers' 1-based positions into 0-based offsets.
 */
#include "common/Text.h"

#include <algorithm>

namespace tavrin {
namespace {

constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";  // U+3000 in UTF-8
constexpr std::string_view kQuoteMarker = "#引号";

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns false rather than reading past the end when the needle does not fit at `at`; folding
// covers only A..Z, so other bytes compare exactly.
bool EqualAt(std::string_view haystack, std::size_t at, std::string_view needle,
             bool caseInsensitive) {
    if (at + needle.size() > haystack.size()) {
        return false;
    }
    for (std::size_t i = 0; i < needle.size(); ++i) {
        char a = haystack[at + i];
        char b = needle[i];
        if (caseInsensitive ? LowerAscii(a) != LowerAscii(b) : a != b) {
            return false;
        }
    }
    return true;
}

// 1 and anything lower give 0, and 5 gives 4.
std::size_t StartIndex(int start) {
    return start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
}

}  // namespace

std::string TrimSpaces(std::string_view text) {
    bool changed = true;
    // Each pass strips at most one space from each end, so the loop repeats until a pass removes
    // nothing; two ASCII spaces followed by one full-width space at the front take three passes.
    while (changed && !text.empty()) {
        changed = false;
        if (text.front() == ' ') {
            text.remove_prefix(1);
            changed = true;
        } else if (text.starts_with(kFullWidthSpace)) {
            text.remove_prefix(kFullWidthSpace.size());
            changed = true;
        }
        // Checked again because stripping the front may have emptied the view, and back() needs a
        // non-empty one.
        if (text.empty()) {
            break;
        }
        if (text.back() == ' ') {
            text.remove_suffix(1);
            changed = true;
        } else if (text.ends_with(kFullWidthSpace)) {
            text.remove_suffix(kFullWidthSpace.size());
            changed = true;
        }
    }
    return std::string(text);
}

std::string TrimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    std::size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

std::size_t FindText(std::string_view haystack, std::string_view needle, std::size_t from,
                     bool caseInsensitive) {
    if (!caseInsensitive) {
        return haystack.find(needle, from);
    }
    // The loop tries each start position in turn; a `from` beyond the end skips the loop and gives
    // npos.
    if (needle.size() > haystack.size()) {
        return std::string_view::npos;
    }
    for (std::size_t at = from; at + needle.size() <= haystack.size(); ++at) {
        if (EqualAt(haystack, at, needle, true)) {
            return at;
        }
    }
    return std::string_view::npos;
}

std::string TextBefore(std::string_view text, std::string_view separator, int start,
                       bool caseInsensitive) {
    std::size_t from = StartIndex(start);
    // A start past the end gives empty; a start exactly at the end still searches, where only an
    // empty separator is found.
    if (from > text.size()) {
        return {};
    }
    std::size_t at = FindText(text, separator, from, caseInsensitive);
    if (at == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(0, at));
}

std::string TextBetween(std::string_view text, std::string_view open, std::string_view close,
                        int start, bool caseInsensitive) {
    // The quote marker is replaced before searching, so callers can put a double quote inside a
    // marker.
    std::string openMarker = ReplaceAll(open, kQuoteMarker, "\"");
    std::string closeMarker = ReplaceAll(close, kQuoteMarker, "\"");
    std::size_t from = StartIndex(start);
    if (from > text.size()) {
        return {};
    }
    std::size_t openAt = FindText(text, openMarker, from, caseInsensitive);
    if (openAt == std::string_view::npos) {
        return {};
    }
    std::size_t contentAt = openAt + openMarker.size();
    // The close marker is searched only after the open one ends, so both may be the same: "|" and
    // "|" on "a|b|c" give "b".
    std::size_t closeAt = FindText(text, closeMarker, contentAt, caseInsensitive);
    if (closeAt == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(contentAt, closeAt - contentAt));
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // An empty separator yields the whole text as one piece instead of looping forever.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t from = 0;
    while (true) {
        std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(from));
            return pieces;
        }
        pieces.emplace_back(text.substr(from, at - from));
        // Adjacent or trailing separators give empty pieces: "a,,b," split at "," gives "a", "",
        // "b" and "".
        from = at + separator.size();
    }
}

std::string JoinText(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += pieces[i];
    }
    return joined;
}

std::string UniqueJoin(std::string_view text, std::string_view separator) {
    std::vector<std::string> kept;
    for (std::string& piece : SplitText(text, separator)) {
        // Pieces keep their order of first appearance: "a,b,a" becomes "a,b".
        if (std::find(kept.begin(), kept.end(), piece) == kept.end()) {
            kept.push_back(std::move(piece));
        }
    }
    return JoinText(kept, separator);
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = LowerAscii(c);
    }
    return out;
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                       bool caseInsensitive) {
    // An empty `from` would match at every position, so the text comes back unchanged.
    if (from.empty()) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t at = FindText(text, from, pos, caseInsensitive);
        if (at == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, at - pos));
        out.append(to);
        // Scanning resumes after the replaced occurrence, so replacing "a" by "aa" in "aa" gives
        // "aaaa".
        pos = at + from.size();
    }
}

bool StartsWith(std::string_view text, std::string_view prefix, bool caseInsensitive) {
    return EqualAt(text, 0, prefix, caseInsensitive);
}

bool EndsWith(std::string_view text, std::string_view suffix, bool caseInsensitive) {
    // The size check comes first so the start offset cannot wrap below zero.
    return suffix.size() <= text.size() &&
           EqualAt(text, text.size() - suffix.size(), suffix, caseInsensitive);
}

}  // namespace tavrin
