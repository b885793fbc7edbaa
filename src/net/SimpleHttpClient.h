#pragma once

#include "net/HttpClient.h"

#include <optional>
#include <string>

// The simple HTTP client of the skin fetch: one synchronous HTTP or HTTPS exchange that
// returns the raw response body; any failure gives empty bytes.
namespace tavrin {

struct FetchRequest {
    std::string url{};  // absolute URL; the connection goes to UrlHost/UrlPort, path UrlPath
    int method = kHttpGet;
    std::string body{};  // request body as text, when bodyBytes is empty
    // Cookies to send. Whether they were given at all matters: given (even empty), they are
    // merged with the received ones when mergeCookies holds.
    std::optional<std::string> cookies{};
    std::string headers{};  // extra request header lines joined by CR LF
    bool noRedirect = false;
    std::string bodyBytes{};  // request body as bytes; takes precedence over body
    std::string proxy{};      // host:port of an HTTP proxy; empty: direct
    bool mergeCookies = true;
    // Time-outs: for connecting, and for the whole exchange.
    int connectTimeoutSeconds = 30;
    int totalTimeoutSeconds = 120;
    HttpTransportOptions transport{};
};

// What an exchange hands back besides the body. Written only when the request could be
// opened (a valid http or https target); untouched otherwise.
struct FetchExchange {
    std::string receivedCookies{};         // cookies the final response set, joined by "; "
    std::string responseHeaders{};         // the final response's raw header block, lines + CR LF
    std::string headers{};                 // the header text as sent: the caller's lines + defaults
    std::optional<std::string> cookies{};  // the merged cookies, when they were merged
};

// Performs the exchange on the caller's thread. GET sends no body; other verbs send
// bodyBytes, or the bytes of body when bodyBytes is empty. Returns the body bytes of the
// final response; empty bytes when the URL cannot be used, the exchange fails in any way
// (so a body cut short is never mistaken for a whole one) or the body exceeds 64 MiB.
std::string FetchUrl(const FetchRequest& request, FetchExchange& exchange);

}  // namespace tavrin
