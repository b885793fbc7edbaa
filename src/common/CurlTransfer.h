#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One HTTP or HTTPS exchange over libcurl with the switches both HTTP clients need. Internal
// to HttpClient.cpp and SimpleHttpClient.cpp; other code calls those clients.
//
// Fixed for every exchange: only the http and https protocols, for the request and for any
// redirect; certificate and host-name checks on; no cookie engine (cookies travel only as
// the caller's header line); the system's proxy settings and proxy environment variables
// are ignored; HTTP/1.1, so the response header block has the classic status line.
namespace tavrin::detail {

// Largest response body an exchange accepts; past it the exchange fails.
inline constexpr std::size_t kMaxResponseBodyBytes = 64u * 1024u * 1024u;

// The phase in which an exchange failed. The clients turn it into their own outcome.
enum class TransferFailure {
    None,
    Platform,     // the HTTP library could not be initialised
    Session,      // no transfer handle, or the proxy was refused
    Url,          // not an absolute http or https URL, or a redirect to another scheme
    Method,       // the verb was refused
    Timeouts,     // the time-outs were refused
    Credentials,  // the server or proxy credentials were refused
    Redirects,    // the redirect switches were refused
    Headers,      // a request header line was malformed or refused
    Connect,      // the host or proxy could not be resolved or reached
    Send,         // the request (or the TLS handshake before it) failed
    NoResponse,   // connected, but no complete response header block arrived
    Read,         // the body broke off, timed out or exceeded kMaxResponseBodyBytes
};

struct TransferPlan {
    std::string url;
    int method = 0;  // HttpMethod number; outside 0..7 means GET
    std::string body;
    bool sendBody = false;                 // send `body` (also when empty, as a zero-length body)
    std::vector<std::string> headerLines;  // without CR LF
    std::string userAgent;                 // empty: no User-Agent beyond the header lines
    bool followRedirects = true;
    std::string proxy;  // host:port of an HTTP proxy; empty: direct
    std::string serverUserName;
    std::string serverPassword;
    std::string proxyUserName;
    std::string proxyPassword;
    long connectTimeoutSeconds = 30;
    long idleTimeoutSeconds = 30;  // no byte for this long (after connecting) ends it; 0: none
    long totalTimeoutSeconds = 0;  // 0: no limit on the whole exchange
    std::string trustedCaFile;     // CA bundle to trust instead of the system's; empty: system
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
std::string_view VerbName(int method);

// True when `url` parses as an absolute URL with the scheme http or https and a host.
bool IsHttpUrl(std::string_view url);

// Runs one exchange on the caller's thread; blocks for at most the time-outs per phase.
TransferOutcome RunTransfer(const TransferPlan& plan);

}  // namespace tavrin::detail
