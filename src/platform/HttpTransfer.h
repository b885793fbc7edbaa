#pragma once

#include "common/Text.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One HTTP or HTTPS exchange with the switches both HTTP clients need, over the system's HTTP
// library: libcurl on Linux, WinHTTP on Windows. Internal to HttpClient.cpp and
// SimpleHttpClient.cpp; other code calls those clients. The library is loaded by the first
// exchange or URL check, so the program starts without it.
//
// Fixed for every exchange: only the http and https protocols, for the request and for any
// redirect; certificate and host-name checks on; no cookie engine (cookies travel only as
// the caller's header line); HTTP/1.1, so the response header block has the classic status
// line. Without a named proxy, Linux goes direct (the proxy environment variables are
// ignored) and Windows uses the system's proxy settings, as the players' other programs do.
namespace tavrin::detail {

// Largest response body an exchange accepts; past it the exchange fails.
inline constexpr std::size_t kMaxResponseBodyBytes = 64u * 1024u * 1024u;

// The phase in which an exchange failed. The clients turn it into their own outcome.
enum class TransferFailure {
    None,
    Platform,     // the HTTP library could not be loaded or initialised
    Session,      // no transfer handle, or the proxy was refused
    Url,          // not an absolute http or https URL, or a redirect to another scheme
    Method,       // the verb was refused
    Timeouts,     // the time-outs were refused
    Credentials,  // the server or proxy credentials were refused
    Cookies,      // the library's own cookie handling could not be switched off
    Redirects,    // the redirect switches were refused
    Headers,      // a request header line was malformed or refused
    Connect,      // the host or proxy could not be resolved or reached
    Send,         // the request (or the TLS handshake before it) failed
    NoResponse,   // connected, but no complete response header block arrived
    Read,         // the body broke off, timed out or exceeded the plan's maxBodyBytes
};

struct TransferPlan {
    std::string url;
    int method = 0;  // HttpMethod number; outside 0..7 means GET
    std::string body;
    bool sendBody = false;                 // send `body` (also when empty, as a zero-length body)
    std::vector<std::string> headerLines;  // without CR LF
    std::string userAgent;                 // empty: no User-Agent beyond the header lines
    bool followRedirects = true;
    std::string proxy;  // host:port of an HTTP proxy; empty: none named (see above)
    std::string serverUserName;
    std::string serverPassword;
    std::string proxyUserName;
    std::string proxyPassword;
    long connectTimeoutSeconds = 30;
    long idleTimeoutSeconds = 30;  // no byte for this long (after connecting) ends it; 0: none
    long totalTimeoutSeconds = 0;  // 0: no limit on the whole exchange
    // A PEM file of authorities to trust instead of the system's (libcurl only; WinHTTP
    // always asks the system's root store). Empty: the system's.
    std::string trustedCaFile;
    std::size_t maxBodyBytes = kMaxResponseBodyBytes;
};

struct TransferOutcome {
    TransferFailure failure = TransferFailure::None;
    std::string headerBlock;  // the last response's status line and header lines, each + CR LF,
                              // and the closing empty line
    std::string body;         // the final response's body (as far as it arrived)
};

// The verb for an HttpMethod number: GET, POST, HEAD, PUT, OPTIONS, DELETE, TRACE, CONNECT;
// any other number gives GET.
inline std::string_view VerbName(int method) {
    static constexpr std::array<std::string_view, 8> kVerbs = {
        "GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "TRACE", "CONNECT"};
    return method >= 0 && method < 8 ? kVerbs[static_cast<std::size_t>(method)] : kVerbs[0];
}

// True for a request header line the exchange may send: a name before a colon, and no CR,
// LF or NUL anywhere (those would start a line of their own).
inline bool IsWellFormedHeaderLine(std::string_view line) {
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return false;
    }
    std::size_t colon = line.find(':');
    return colon != std::string_view::npos && !TrimBlanks(line.substr(0, colon)).empty();
}

// True when `url` parses as an absolute URL with the scheme http or https and a host.
bool IsHttpUrl(std::string_view url);

// Runs one exchange on the caller's thread; blocks for at most the time-outs per phase.
TransferOutcome RunTransfer(const TransferPlan& plan);

}  // namespace tavrin::detail
