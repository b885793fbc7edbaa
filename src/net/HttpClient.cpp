#include "net/HttpClient.h"

#include "common/Cookies.h"
#include "common/Encoding.h"
#include "common/RegexObject.h"
#include "common/Text.h"
#include "platform/HttpTransfer.h"

#include <algorithm>

namespace tavrin {
namespace {

using detail::TransferFailure;

// Which text each failing phase of the exchange reports:
//   HTTP library not loaded or initialised         -> 700
//   not an http/https URL, or a redirect elsewhere -> 701
//   no transfer handle, proxy refused              -> 702
//   host or proxy not resolved, connection refused
//   or not made within the time-out                -> 703
//   verb refused                                   -> 704
//   time-outs refused                              -> 705
//   server or proxy credentials refused            -> 707
//   the library's cookie handling not switched off -> 708
//   redirect switches refused                      -> 709
//   a header line malformed (no name, or a CR/LF
//   inside a line or in the cookies) or refused    -> 710
//   TLS handshake or certificate check failed,
//   or the request could not be sent               -> 711
//   connected, but no complete response header
//   block in time (or too many redirects)          -> 712
//   the body broke off, stalled past the time-out
//   or grew past 64 MiB                            -> 713
// 708 never occurs over libcurl, whose cookie engine is simply never switched on.
const char* ErrorText(TransferFailure failure) {
    switch (failure) {
        case TransferFailure::Platform:
            return kHttpErrorPlatform;
        case TransferFailure::Url:
            return kHttpErrorUrl;
        case TransferFailure::Session:
            return kHttpErrorSession;
        case TransferFailure::Connect:
            return kHttpErrorConnect;
        case TransferFailure::Method:
            return kHttpErrorRequest;
        case TransferFailure::Timeouts:
            return kHttpErrorTimeouts;
        case TransferFailure::Credentials:
            return kHttpErrorCredentials;
        case TransferFailure::Cookies:
            return kHttpErrorCookies;
        case TransferFailure::Redirects:
            return kHttpErrorRedirects;
        case TransferFailure::Headers:
            return kHttpErrorHeaders;
        case TransferFailure::Send:
            return kHttpErrorSend;
        case TransferFailure::NoResponse:
            return kHttpErrorNoResponse;
        case TransferFailure::Read:
        case TransferFailure::None:
            break;
    }
    return kHttpErrorRead;
}

// The status line's text after the protocol and its blank, up to the line end:
// "HTTP/1.1 200 OK" gives "200 OK", "HTTP/2 200" gives "200".
std::string StatusTextOf(std::string_view headerBlock) {
    std::string_view line = headerBlock.substr(0, headerBlock.find("\r\n"));
    std::size_t blank = line.find(' ');
    return blank == std::string_view::npos ? std::string() : std::string(line.substr(blank + 1));
}

std::string LocationOf(std::string_view headerBlock) {
    std::string location;
    for (const std::string& line : SplitText(headerBlock, "\r\n")) {
        if (StartsWith(line, "Location: ", true)) {
            location = line.substr(10);
        }
    }
    return location;
}

// The body read as text (it ends at the first NUL byte), decoded from the charset that an
// HTML meta tag in its first 1024 bytes names; kept as it is when there is no such tag or
// the bytes do not decode in that charset.
std::string BodyText(const std::string& bodyBytes) {
    std::string text = bodyBytes.substr(0, bodyBytes.find('\0'));
    RegexObject regex;
    if (!regex.Search("<meta.+?charset=[^\\w]?([-\\w]+)", std::string_view(text).substr(0, 1024))) {
        return text;
    }
    std::string charset = regex.SubMatchText(1, 1);
    if (charset.empty()) {
        return text;
    }
    Result<std::string> decoded = ConvertToNarrow(bodyBytes, charset);
    return decoded.Ok() ? std::move(decoded).Value() : text;
}

}  // namespace

std::string BuildRequestHeaderBlock(const HttpRequest& request) {
    std::string block = request.headers.empty() ? std::string() : request.headers + "\r\n";
    auto addUnlessPresent = [&block](std::string_view name, bool anyCase, std::string_view line) {
        if (FindText(block, name, 0, anyCase) == std::string::npos) {
            block += line;
            block += "\r\n";
        }
    };
    bool post = request.method == kHttpPost;
    addUnlessPresent("User-Agent: ", true,
                     "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; "
                     "Trident/5.0)");
    addUnlessPresent("Accept: ", true, "Accept: text/html, application/xhtml+xml, */*");
    addUnlessPresent("Accept-Encoding: ", true, "Accept-Encoding: gbk, GB2312");
    addUnlessPresent("Accept-Language: ", true, "Accept-Language: zh-cn");
    if (post) {
        // A caller's lower-case content type counts as one.
        if (block.find("content-type:") != std::string::npos) {
            block = ReplaceAll(block, "content-type", "Content-Type");
        }
        addUnlessPresent("Content-Type:", false, "Content-Type: application/x-www-form-urlencoded");
    }
    addUnlessPresent("Cache-Control: ", true, "Cache-Control: no-cache");
    if (!request.cookies.empty()) {
        addUnlessPresent("Cookie: ", true, "Cookie: " + request.cookies);
    }
    return block;
}

std::string SendHttpRequest(const HttpRequest& request, HttpExchange& exchange) {
    detail::TransferPlan plan;
    plan.url = request.url;
    plan.method = request.method;
    plan.body = request.body;
    plan.sendBody = true;
    plan.followRedirects = !request.noRedirect;
    plan.serverUserName = request.serverUserName;
    plan.serverPassword = request.serverPassword;
    plan.proxy = request.proxy;
    plan.proxyUserName = request.proxyUserName;
    plan.proxyPassword = request.proxyPassword;
    long timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 30;
    plan.connectTimeoutSeconds = timeout;
    plan.idleTimeoutSeconds = timeout;
    plan.trustedCaFile = request.transport.trustedCaFile;

    if (!detail::IsHttpUrl(request.url)) {
        exchange.status = kHttpErrorUrl;
        return {};
    }
    // Cookies go into one header line; a line break in them would start a line of their own.
    if (request.cookies.find_first_of("\r\n") != std::string::npos) {
        exchange.status = kHttpErrorHeaders;
        return {};
    }
    for (std::string& line : SplitText(BuildRequestHeaderBlock(request), "\r\n")) {
        if (!line.empty()) {
            plan.headerLines.push_back(std::move(line));
        }
    }

    detail::TransferOutcome outcome = detail::RunTransfer(plan);
    if (outcome.failure != TransferFailure::None) {
        exchange.status = ErrorText(outcome.failure);
        return {};
    }

    exchange.responseHeaders = outcome.headerBlock;
    exchange.status = StatusTextOf(outcome.headerBlock);
    std::string location = LocationOf(outcome.headerBlock);
    if (!location.empty()) {
        exchange.location = std::move(location);
    }
    exchange.receivedCookies = CookiesFromHeaders(outcome.headerBlock);
    if (request.mergeCookies && !request.cookies.empty()) {
        exchange.receivedCookies = MergeCookies(request.cookies, exchange.receivedCookies);
        exchange.cookies = exchange.receivedCookies;
    }
    exchange.responseBytes = std::move(outcome.body);
    return BodyText(exchange.responseBytes);
}

}  // namespace tavrin
