#pragma once

#include "common/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavrin::test {

// The request lines an echo answer reports: "VERB target", then "Name: value" per header.
inline std::vector<std::string> EchoedHeaderLines(const std::string& echo) {
    return SplitText(echo.substr(0, echo.find("\r\n\r\n")), "\r\n");
}

// The request body an echo answer reports, or "" when the answer has no header end.
inline std::string EchoedBody(const std::string& echo) {
    std::size_t end = echo.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : echo.substr(end + 4);
}

// How many of the lines are a header `name` (any letter case).
inline int CountHeader(const std::vector<std::string>& lines, std::string_view name) {
    int count = 0;
    for (const std::string& line : lines) {
        count += StartsWith(line, std::string(name) + ":", true) ? 1 : 0;
    }
    return count;
}

inline bool HasLine(const std::vector<std::string>& lines, std::string_view wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace tavrin::test
