#include "common/UrlParts.h"

#include "common/Text.h"

namespace tavrin {

std::string UrlHost(std::string_view url, bool keepPort) {
    std::string text = ToLowerAscii(url);
    if (!EndsWith(text, "/")) {
        // Ensures a "/" follows the host even when the URL has no path.
        text += '/';
    }
    std::string marker = "https://";
    if (!StartsWith(text, "https://")) {
        if (text.find("http://") == std::string::npos) {
            text.insert(0, "http://");
        }
        marker = "http://";
    }
    std::string host = TextBetween(text, marker, "/");
    if (!keepPort) {
        std::size_t colon = host.find(':');
        if (colon != std::string::npos) {
            host.resize(colon);
        }
    }
    return host;
}

int UrlPort(std::string_view url) {
    std::string host = UrlHost(url, true);
    std::size_t colon = host.rfind(':');
    if (colon == std::string::npos) {
        return StartsWith(url, "https", true) ? 443 : 80;
    }
    // The leading digits after the colon, as a text-to-number conversion reads them.
    long port = 0;
    // Reads digits up to the first other character: ":8080x" gives 8080, while ":" or ":x" gives
    // 0.
    for (std::size_t i = colon + 1; i < host.size() && host[i] >= '0' && host[i] <= '9'; ++i) {
        port = port * 10 + (host[i] - '0');
        // Checked after each digit, so ":70000" returns 0 at its fifth digit.
        if (port > 65535) {
            return 0;
        }
    }
    return static_cast<int>(port);
}

std::string UrlPath(std::string_view url) {
    std::string host = UrlHost(url, false);
    // The host is looked for behind the scheme's "://", so that a host like "t" or "p" is
    // not found inside the scheme name itself.
    std::size_t schemeEnd = url.find("://");
    std::size_t searchFrom = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    std::size_t hostAt = FindText(url, host, searchFrom, true);
    if (hostAt == std::string_view::npos) {
        hostAt = searchFrom;
    }
    std::size_t slash = url.find('/', hostAt);
    if (slash == std::string_view::npos) {
        return "/";
    }
    return std::string(url.substr(slash));
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble, then low nibble: a space (0x20) becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace tavrin
