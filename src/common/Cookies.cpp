#include "common/Cookies.h"

#include "common/Text.h"

#include <algorithm>
#include <vector>

namespace tavrin {
namespace {

std::string WithoutBlanks(std::string_view text) {
    std::string kept;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') {
            kept += c;
        }
    }
    return kept;
}

}  // namespace

std::string CookieName(std::string_view cookie) {
    std::size_t equals = cookie.find('=');
    return TrimBlanks(equals == std::string_view::npos ? cookie : cookie.substr(0, equals));
}

std::string MergeCookies(std::string_view sent, std::string_view received) {
    std::vector<std::string> merged;
    std::vector<std::string> names;
    auto take = [&](const std::string& item, bool onlyNewName) {
        std::string name = CookieName(item);
        if (onlyNewName && std::find(names.begin(), names.end(), name) != names.end()) {
            return;
        }
        merged.push_back(item);
        names.push_back(std::move(name));
    };
    for (const std::string& item : SplitText(WithoutBlanks(received), ";")) {
        take(item, false);
    }
    for (const std::string& item : SplitText(WithoutBlanks(sent), ";")) {
        take(item, true);
    }
    std::vector<std::string> kept;
    for (std::string& item : merged) {
        // Empty pieces come from a trailing ";" or an empty text; they carry no cookie.
        if (item.empty() || EndsWith(item, "=deleted")) {
            continue;
        }
        kept.push_back(std::move(item));
    }
    return UniqueJoin(JoinText(kept, "; "), "; ");
}

std::string CookiesFromHeaders(std::string_view headerBlock) {
    std::string cookies;
    // Lines end at LF (a CR before it dropped): a server that ends its header lines with a
    // bare LF must not make one cookie run into the following header lines, since a cookie
    // holding a line break would break the Cookie line it is later sent in.
    for (std::string line : SplitText(headerBlock, "\n")) {
        if (EndsWith(line, "\r")) {
            line.pop_back();
        }
        if (TextBefore(line, ": ") != "Set-Cookie") {
            continue;
        }
        std::string cookie = line.find(';') == std::string::npos
                                 ? ReplaceAll(line, "Set-Cookie:", "", true)
                                 : TextBetween(line, "Set-Cookie:", ";");
        if (cookie.find('\r') != std::string::npos) {
            continue;
        }
        cookies += TrimBlanks(cookie);
        cookies += "; ";
    }
    if (EndsWith(cookies, "; ")) {
        cookies.resize(cookies.size() - 2);
    }
    return cookies;
}

}  // namespace tavrin
