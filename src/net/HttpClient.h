#pragma once

#include <string>

// The HTTP client of the account login: one synchronous HTTP or HTTPS exchange that returns
// the response body as text and reports every failure as a numbered status text.
namespace tavrin {

// Verb numbers of both HTTP clients; any other number means GET.
enum HttpMethod : int {
    kHttpGet = 0,
    kHttpPost = 1,
    kHttpHead = 2,
    kHttpPut = 3,
    kHttpOptions = 4,
    kHttpDelete = 5,
    kHttpTrace = 6,
    kHttpConnect = 7,
};

// Settings of the transport itself, shared by both clients.
struct HttpTransportOptions {
    // A PEM file of certificate authorities to trust instead of the system's. Tests point it
    // at the certificate of their local HTTPS server; certificate and host-name checks stay
    // on whatever it holds. Empty: the system's authorities. On Windows the system's root
    // store always decides (tests add their certificate to it) and this file is not read.
    std::string trustedCaFile{};
};

struct HttpRequest {
    std::string url{};  // absolute "http://" or "https://" URL
    int method = kHttpGet;
    std::string body{};     // sent as these bytes, with every method (HEAD sends none)
    std::string cookies{};  // name=value items joined by "; ", sent as a Cookie line
    std::string headers{};  // extra request header lines, CR LF between lines
    bool noRedirect = false;
    std::string serverUserName{};  // basic authentication, only when both parts are given
    std::string serverPassword{};
    // host:port of an HTTP proxy. Empty: on Linux direct (the proxy environment variables
    // are never used), on Windows the system's proxy settings. The proxy serves the URL's
    // own scheme: a plain http request goes to it as a forwarded request (the
    // proxy-for-http-only form), an https request through a CONNECT tunnel. A redirect keeps
    // the proxy, also from http to https.
    std::string proxy{};
    std::string proxyUserName{};
    std::string proxyPassword{};
    int timeoutSeconds = 0;  // for connecting and for each wait for data; 0 or less: 30
    bool mergeCookies = true;
    HttpTransportOptions transport{};
};

// What an exchange hands back besides its result. A failed exchange writes only `status`;
// every other field keeps what the caller's record held.
struct HttpExchange {
    std::string status{};           // "200 OK" (the reason phrase as sent), or an error text
    std::string receivedCookies{};  // cookies the final response set (merged, see below)
    std::string responseHeaders{};  // the final response's raw header block, lines + CR LF
    std::string location{};         // value of the final response's "Location: " line
    std::string responseBytes{};    // the raw response body
    // When the request's cookies were non-empty and mergeCookies holds: the merge of sent
    // and received cookies (also stored in receivedCookies). Untouched otherwise.
    std::string cookies{};
};

// Error texts of SendHttpRequest, written into HttpExchange::status.
inline constexpr const char* kHttpErrorPlatform = "700 当前系统不支持WinHttp服务!";
inline constexpr const char* kHttpErrorUrl = "701 解析URL地址失败!";
inline constexpr const char* kHttpErrorSession = "702 创建WinHttp会话失败!";
inline constexpr const char* kHttpErrorConnect = "703 创建WinHttp连接失败!";
inline constexpr const char* kHttpErrorRequest = "704 创建WinHttp请求失败!";
inline constexpr const char* kHttpErrorTimeouts = "705 设置超时时间失败!";
inline constexpr const char* kHttpErrorCredentials = "707 设置代理凭证失败!";
inline constexpr const char* kHttpErrorCookies = "708 禁止自动设置Cookies失败!";
inline constexpr const char* kHttpErrorRedirects = "709 重定向设置失败!";
inline constexpr const char* kHttpErrorHeaders = "710 设置协议头失败!";
inline constexpr const char* kHttpErrorSend = "711 发送请求失败!";
inline constexpr const char* kHttpErrorNoResponse = "712 服务器未响应!";
inline constexpr const char* kHttpErrorRead = "713 读取数据失败!";

// Performs the exchange on the caller's thread and returns the response body as text: the
// body up to its first NUL byte, decoded from the charset that an HTML meta tag in its first
// 1024 bytes names (when that decoding succeeds). On failure the result is empty and
// `exchange.status` holds one of the error texts above. HTTP error statuses (4xx, 5xx) are
// no failure: their body is returned like any other. Nothing is logged.
std::string SendHttpRequest(const HttpRequest& request, HttpExchange& exchange);

// The header block that SendHttpRequest sends for `request`: the caller's lines first, then
// each missing default line (User-Agent, Accept, Accept-Encoding, Accept-Language, for POST
// Content-Type, Cache-Control, Cookie), every line ended by CR LF.
std::string BuildRequestHeaderBlock(const HttpRequest& request);

}  // namespace tavrin
