/*
 * Finds a third-party authentication service's API root and metadata from the address a player
 * typed. DiscoverAccountService normalises the address and fetches it with Fetch, which follows up
 * to five redirects by hand so the URL that finally answered is known. It then follows the API
 * location header at most once and requires the last body to be a JSON object. ResolveUrlReference
 * and the Origin and WithoutQuery helpers build absolute URLs from relative locations.
 * AccountServiceCache keeps successful results by normalised address behind a mutex.
 */
#include "account/AccountService.h"

#include "common/JsonDocument.h"
#include "common/Text.h"

#include <cstdlib>
#include <utility>

namespace tavrin {
namespace {

constexpr int kMaxRedirects = 5;
constexpr int kTimeoutSeconds = 10;

bool HasHttpScheme(std::string_view url) {
    return StartsWith(url, "http://", true) || StartsWith(url, "https://", true);
}

// "https://host:port" of an absolute URL (everything before the path).
std::string_view Origin(std::string_view url) {
    std::size_t hostStart = url.find("://");
    hostStart = hostStart == std::string_view::npos ? 0 : hostStart + 3;
    std::size_t pathStart = url.find_first_of("/?#", hostStart);
    return pathStart == std::string_view::npos ? url : url.substr(0, pathStart);
}

std::string_view WithoutQuery(std::string_view url) {
    std::size_t hostStart = url.find("://");
    hostStart = hostStart == std::string_view::npos ? 0 : hostStart + 3;
    std::size_t cut = url.find_first_of("?#", hostStart);
    return cut == std::string_view::npos ? url : url.substr(0, cut);
}

std::string WithoutTrailingSlash(std::string_view url) {
    std::string text(url);
    while (EndsWith(text, "/") && text.size() > Origin(text).size()) {
        text.pop_back();
    }
    return text;
}

// The value of header `name` in a raw header block; empty when absent.
std::string HeaderValue(std::string_view block, std::string_view name) {
    for (const std::string& line : SplitText(block, "\n")) {
        // The line must be longer than the name and have ':' right after it, so a header whose
        // name only starts with `name` is not taken; the first match wins and its value is
        // trimmed.
        if (line.size() > name.size() && StartsWith(line, name, true) && line[name.size()] == ':') {
            return TrimBlanks(std::string_view(line).substr(name.size() + 1));
        }
    }
    return {};
}

int StatusCode(const std::string& status) {
    // atoi gives 0 for an empty or non-numeric status, which Fetch then treats as no answer.
    return std::atoi(status.c_str());
}

struct Answer {
    std::string url;  // the address that answered, after redirects
    std::string headers;
    std::string body;
};

// One GET of `url`, following redirects by hand so that the address that finally answered
// is known (a relative location header is read against it).
Result<Answer> Fetch(std::string url, const HttpTransportOptions& transport) {
    // Hops 0 to 5 make at most six requests, so at most five redirects are followed.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        HttpRequest request;
        request.url = url;
        request.method = kHttpGet;
        // The transport must stop at each 3xx so that the loop knows which URL a relative location
        // is read against.
        request.noRedirect = true;
        request.timeoutSeconds = kTimeoutSeconds;
        request.headers = "Accept:application/json";
        request.transport = transport;
        HttpExchange exchange;
        static_cast<void>(SendHttpRequest(request, exchange));
        const int status = StatusCode(exchange.status);
        // A failed exchange leaves a status outside 100 to 699, including 0 from atoi.
        if (status < 100 || status >= 700) {
            return MakeError("the account service cannot be reached: " + exchange.status, url);
        }
        // A 3xx without a location is not followed; being below 400, it is returned as the answer.
        if (status >= 300 && status < 400 && !exchange.location.empty()) {
            url = ResolveUrlReference(url, TrimBlanks(exchange.location));
            continue;
        }
        if (status >= 400) {
            return MakeError("the account service answered " + exchange.status, url);
        }
        return Answer{std::move(url), std::move(exchange.responseHeaders),
                      std::move(exchange.responseBytes)};
    }
    return MakeError(
        "the account service redirects more than " + std::to_string(kMaxRedirects) + " times", url);
}

}  // namespace

std::string NormaliseServiceAddress(std::string_view typed) {
    std::string address = TrimBlanks(typed);
    // An empty text stays empty, and DiscoverAccountService turns that into an error.
    if (address.empty() || HasHttpScheme(address)) {
        return address;
    }
    return "https://" + address;
}

std::string ResolveUrlReference(std::string_view base, std::string_view reference) {
    if (HasHttpScheme(reference)) {
        return std::string(reference);
    }
    if (StartsWith(reference, "//")) {
        return std::string(base.substr(0, base.find(':') + 1)) + std::string(reference);
    }
    if (StartsWith(reference, "/")) {
        return std::string(Origin(base)) + std::string(reference);
    }
    std::string_view path = WithoutQuery(base);
    std::size_t origin = Origin(path).size();
    std::size_t lastSlash = path.rfind('/');
    std::string directory = lastSlash == std::string_view::npos || lastSlash < origin
                                ? std::string(path) + "/"
                                : std::string(path.substr(0, lastSlash + 1));
    return directory + std::string(reference);
}

bool SameUrlIgnoringSlash(std::string_view a, std::string_view b) {
    return WithoutTrailingSlash(a) == WithoutTrailingSlash(b);
}

Result<AccountServiceInfo> DiscoverAccountService(std::string_view typed,
                                                  const HttpTransportOptions& transport) {
    AccountServiceInfo info;
    info.address = NormaliseServiceAddress(typed);
    if (info.address.empty()) {
        return MakeError("no account service address is set");
    }
    if (Origin(info.address).size() <= info.address.find("://") + 3) {
        return MakeError("the account service address names no host", info.address);
    }
    Result<Answer> first = Fetch(info.address, transport);
    if (!first) {
        return first.GetError();
    }
    Answer answer = std::move(first).Value();
    const std::string location = HeaderValue(answer.headers, kApiLocationHeader);
    if (!location.empty()) {
        const std::string root = ResolveUrlReference(answer.url, location);
        // A location that points at the answering address itself, ignoring a trailing '/', needs
        // no second request.
        if (!SameUrlIgnoringSlash(root, answer.url)) {
            // The location is followed once: the root's own header is not asked again.
            Result<Answer> atRoot = Fetch(root, transport);
            if (!atRoot) {
                return atRoot.GetError();
            }
            answer = std::move(atRoot).Value();
        }
    }
    // The root is the address that answered last, after redirects and the location step.
    info.apiRoot = WithoutTrailingSlash(answer.url);
    JsonDocument metadata;
    // TypeOf("") checks the document's root, so a JSON array or number is refused as well.
    if (!metadata.Parse(answer.body) || metadata.TypeOf("") != JsonValueType::Object) {
        return MakeError("the account service answers no metadata document (JSON object)",
                         info.apiRoot);
    }
    info.metadata = std::move(answer.body);
    info.serverName = metadata.GetText("meta.serverName");
    // Only the exact text "true" turns the flag on.
    info.nonEmailLogin = metadata.GetText("meta.feature.non_email_login") == "true";
    return info;
}

Result<AccountServiceInfo> AccountServiceCache::Find(std::string_view typed,
                                                     const HttpTransportOptions& transport) {
    const std::string key = NormaliseServiceAddress(typed);
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_found.find(key); found != m_found.end()) {
            return found->second;
        }
    }
    // Asked without the lock: another address may be asked meanwhile.
    Result<AccountServiceInfo> found = DiscoverAccountService(key, transport);
    if (found) {
        std::lock_guard lock(m_mutex);
        m_found.insert_or_assign(key, found.Value());
    }
    return found;
}

}  // namespace tavrin
