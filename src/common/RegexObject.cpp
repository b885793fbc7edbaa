/*
 * Runs one ECMAScript search over a private copy of the text and stores, per match, the texts of
 * its capture groups, which SubMatchText then reads by 1-based indexes.
 */
#include "common/RegexObject.h"

#include "common/Text.h"

#include <regex>

namespace tavrin {

bool RegexObject::Search(std::string_view pattern, std::string_view text, bool caseSensitive,
                         bool multiline, bool global, bool quoteMarker) {
    m_matches.clear();
    m_text.clear();
    if (text.size() > kMaxTextBytes) {
        return false;
    }
    std::string patternText =
        quoteMarker ? ReplaceAll(pattern, "#引号", "\"") : std::string(pattern);
    auto flags = std::regex::ECMAScript;
    if (!caseSensitive) {
        flags |= std::regex::icase;
    }
    if (multiline) {
        flags |= std::regex::multiline;
    }
    // The match iterator walks this copy, so the text stays alive for the whole loop.
    m_text = std::string(text);
    // std::regex reports bad patterns and engine limits by throwing; this is the one place
    // that turns those into a plain false.
    try {
        std::regex expression(patternText, flags);
        for (auto it = std::sregex_iterator(m_text.begin(), m_text.end(), expression);
             it != std::sregex_iterator(); ++it) {
            std::vector<std::string> groups;
            // Group 0, the whole match, is not kept, and a group that took no part becomes an
            // empty string.
            for (std::size_t i = 1; i < it->size(); ++i) {
                groups.push_back((*it)[i].matched ? (*it)[i].str() : std::string());
            }
            m_matches.push_back(std::move(groups));
            if (!global) {
                break;
            }
        }
    } catch (const std::regex_error&) {
        // Matches gathered before the throw are dropped, so a false result leaves none.
        m_matches.clear();
        return false;
    }
    return true;
}

std::string RegexObject::SubMatchText(int matchIndex, int groupIndex) const {
    // Both indexes start at 1: matchIndex 1 with groupIndex 2 reads m_matches[0][1].
    if (matchIndex < 1 || groupIndex < 1 || matchIndex > MatchCount()) {
        return {};
    }
    const auto& groups = m_matches[static_cast<std::size_t>(matchIndex - 1)];
    if (static_cast<std::size_t>(groupIndex) > groups.size()) {
        return {};
    }
    return groups[static_cast<std::size_t>(groupIndex - 1)];
}

}  // namespace tavrin
