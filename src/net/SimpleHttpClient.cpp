/*
 * Builds a transfer plan from a FetchRequest, runs it on the caller's thread and returns the final
 * body bytes. On the way it rebuilds the URL with an explicit port, joins the caller's header
 * lines with defaults, and pulls the user agent out of those lines. The FetchExchange is written
 * only once the request could be opened, and the body is returned only when nothing failed.
 */
#include "net/SimpleHttpClient.h"

#include "common/Cookies.h"
#include "common/Text.h"
#include "common/UrlParts.h"
#include "platform/HttpTransfer.h"

namespace tavrin {
namespace {

constexpr std::string_view kDefaultAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// The caller's User-Agent line wins; otherwise the client's own agent.
std::string AgentFor(const std::string& headers) {
    if (FindText(headers, "User-Agent:", 0, true) == std::string::npos) {
        return std::string(kDefaultAgent);
    }
    // The value runs from the first User-Agent: to its line end; the CR LF added here lets a last
    // line without one end the value too.
    std::string agent = TrimBlanks(TextBetween(headers + "\r\n", "User-Agent:", "\r\n", 1, true));
    if (agent.empty()) {
        // When that value is empty, the text after the first colon of the whole header text is
        // used instead.
        std::size_t colon = headers.find(':');
        agent =
            TrimBlanks(colon == std::string::npos ? std::string_view()
                                                  : std::string_view(headers).substr(colon + 1));
    }
    return agent;
}

std::string HeaderTextFor(const FetchRequest& request) {
    std::string text = request.headers;
    if (text.empty()) {
        text = "Accept: */*";
    } else if (text.find("Accept:") == std::string::npos) {
        text += "\r\nAccept: */*";
    }
    if (text.find("Referer:") == std::string::npos) {
        text += "\r\nReferer: " + request.url;
    }
    if (text.find("Accept-Language:") == std::string::npos) {
        text += "\r\nAccept-Language: zh-cn";
    }
    if (request.method == kHttpPost && text.find("Content-Type:") == std::string::npos) {
        text += "\r\nContent-Type: application/x-www-form-urlencoded";
    }
    if (request.cookies && !request.cookies->empty()) {
        // A cookie text that already holds Cookie: is appended as its own line; any other cookie
        // text gets that prefix.
        text += request.cookies->find("Cookie:") == std::string::npos
                    ? "\r\nCookie: " + *request.cookies
                    : "\r\n" + *request.cookies;
    }
    return text;
}

}  // namespace

std::string FetchUrl(const FetchRequest& request, FetchExchange& exchange) {
    bool secure = StartsWith(request.url, "https://", true);
    int port = UrlPort(request.url);
    std::string host = UrlHost(request.url, false);
    // A missing host or a port outside 1..65535 returns here, before the exchange record is
    // touched.
    if (host.empty() || port <= 0 || port > 65535) {
        return {};
    }
    detail::TransferPlan plan;
    plan.url = (secure ? "https://" : "http://") + host + ":" + std::to_string(port) +
               UrlPath(request.url);
    if (!detail::IsHttpUrl(plan.url)) {
        return {};
    }
    plan.method = request.method;
    // Numbers outside 0..7 count as GET here, so method 9 sends no body.
    int method = request.method >= 0 && request.method < 8 ? request.method : kHttpGet;
    if (method != kHttpGet) {
        plan.body = request.bodyBytes.empty() ? request.body : request.bodyBytes;
        plan.sendBody = true;
    }
    plan.userAgent = AgentFor(request.headers);
    plan.followRedirects = !request.noRedirect;
    plan.proxy = request.proxy;
    plan.connectTimeoutSeconds =
        request.connectTimeoutSeconds > 0 ? request.connectTimeoutSeconds : 30;
    plan.idleTimeoutSeconds = plan.connectTimeoutSeconds;
    plan.totalTimeoutSeconds = request.totalTimeoutSeconds > 0 ? request.totalTimeoutSeconds : 120;
    plan.trustedCaFile = request.transport.trustedCaFile;

    std::string headerText = HeaderTextFor(request);
    // Empty pieces, such as those from a doubled or trailing CR LF, are dropped.
    for (std::string& line : SplitText(headerText, "\r\n")) {
        if (!line.empty()) {
            plan.headerLines.push_back(std::move(line));
        }
    }

    detail::TransferOutcome outcome = detail::RunTransfer(plan);
    if (outcome.failure == detail::TransferFailure::Url ||
        outcome.failure == detail::TransferFailure::Headers ||
        outcome.failure == detail::TransferFailure::Platform ||
        outcome.failure == detail::TransferFailure::Session ||
        outcome.failure == detail::TransferFailure::Cookies) {
        // The request could not be opened: nothing of the caller's is touched.
        return {};
    }
    exchange.headers = std::move(headerText);
    exchange.responseHeaders = outcome.headerBlock;
    exchange.receivedCookies = CookiesFromHeaders(outcome.headerBlock);
    // Cookies given even as empty text take part in the merge; absent cookies leave
    // exchange.cookies as it was.
    if (request.cookies && request.mergeCookies) {
        exchange.receivedCookies = MergeCookies(*request.cookies, exchange.receivedCookies);
        exchange.cookies = exchange.receivedCookies;
    }
    // Connect, send and read failures still fill the exchange above, but their partial body is
    // never returned.
    if (outcome.failure != detail::TransferFailure::None) {
        return {};
    }
    return std::move(outcome.body);
}

}  // namespace tavrin
