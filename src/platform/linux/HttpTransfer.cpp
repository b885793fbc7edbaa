#include "platform/HttpTransfer.h"

#include "common/Text.h"
#include "platform/linux/CurlLibrary.h"

#include <chrono>
#include <memory>

namespace tavrin::detail {
namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { Curl().easyCleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { Curl().slistFreeAll(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { Curl().urlCleanup(url); }
};
struct CurlText {
    void operator()(char* text) const { Curl().free(text); }
};

// What the callbacks learn while the exchange runs.
struct TransferState {
    const TransferPlan* plan = nullptr;
    std::string headerBlock;
    std::string body;
    int blockStatus = 0;
    bool blockHasLocation = false;
    bool connected = false;     // a connection was made (the request could be sent)
    bool finalHeaders = false;  // the header block of the final response is complete
    bool bodyTooLarge = false;
    bool idleTimedOut = false;
    // Last moment a connection was made or bytes moved; the idle time-out counts from here.
    std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
    curl_off_t lastUploaded = 0;
};

int StatusCodeOf(std::string_view statusLine) {
    // "HTTP/1.1 200 OK" or "HTTP/2 200": the three digits after the first blank.
    std::size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos) {
        return 0;
    }
    int code = 0;
    for (std::size_t i = blank + 1; i < statusLine.size() && i < blank + 4; ++i) {
        if (statusLine[i] < '0' || statusLine[i] > '9') {
            return 0;
        }
        code = code * 10 + (statusLine[i] - '0');
    }
    return code;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    state->lastActivity = std::chrono::steady_clock::now();
    std::string_view line(data, size * count);
    if (StartsWith(line, "HTTP/")) {
        // A new response (after an interim 1xx or a followed redirect) replaces the block.
        state->headerBlock.assign(line);
        state->blockStatus = StatusCodeOf(line);
        state->blockHasLocation = false;
        state->finalHeaders = false;
        return line.size();
    }
    state->headerBlock.append(line);
    if (StartsWith(line, "location:", true)) {
        state->blockHasLocation = true;
    }
    if (line == "\r\n" || line == "\n") {
        bool interim = state->blockStatus < 200;
        bool redirected = state->plan->followRedirects && state->blockStatus >= 300 &&
                          state->blockStatus < 400 && state->blockHasLocation;
        state->finalHeaders = !interim && !redirected;
    }
    return line.size();
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    state->lastActivity = std::chrono::steady_clock::now();
    size_t bytes = size * count;
    if (state->body.size() + bytes > state->plan->maxBodyBytes) {
        state->bodyTooLarge = true;
        return 0;  // ends the exchange with CURLE_WRITE_ERROR
    }
    state->body.append(data, bytes);
    return bytes;
}

int OnConnected(void* user, char*, char*, int, int) {
    auto* state = static_cast<TransferState*>(user);
    state->connected = true;
    state->lastActivity = std::chrono::steady_clock::now();
    return CURL_PREREQFUNC_OK;
}

// Called by libcurl at least once a second: ends an exchange (once connected) in which no
// byte has moved for the idle time-out. libcurl's own low-speed check averages over several
// seconds, so it would let a stalled exchange run on well past the time-out.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* state = static_cast<TransferState*>(user);
    auto now = std::chrono::steady_clock::now();
    if (uploaded != state->lastUploaded) {
        state->lastUploaded = uploaded;
        state->lastActivity = now;
    }
    if (state->connected && state->plan->idleTimeoutSeconds > 0 &&
        now - state->lastActivity >= std::chrono::seconds(state->plan->idleTimeoutSeconds)) {
        state->idleTimedOut = true;
        return 1;  // ends the exchange with CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

// libcurl's result mapped onto the phases of an exchange. Resolving and connecting belong to
// Connect; a failed TLS handshake or certificate check belongs to Send (the request could not
// be sent securely); anything that ends the exchange before the final response's header
// block is NoResponse; anything after it is Read.
TransferFailure MapResult(CURLcode code, const TransferState& state) {
    switch (code) {
        case CURLE_OK:
            return TransferFailure::None;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return TransferFailure::Url;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return TransferFailure::Connect;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_USE_SSL_FAILED:
        case CURLE_SEND_ERROR:
            return TransferFailure::Send;
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_ABORTED_BY_CALLBACK:
            if (state.finalHeaders) {
                return TransferFailure::Read;
            }
            return state.connected ? TransferFailure::NoResponse : TransferFailure::Connect;
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
            return TransferFailure::Read;
        default:
            return state.finalHeaders ? TransferFailure::Read : TransferFailure::NoResponse;
    }
}

bool HasHeader(const std::vector<std::string>& lines, std::string_view name) {
    for (const std::string& line : lines) {
        if (StartsWith(TrimBlanks(line), name, true)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsHttpUrl(std::string_view url) {
    if (!LoadCurlLibrary() || url.empty() || url.find('\0') != std::string_view::npos) {
        return false;
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(Curl().url());
    if (!parsed) {
        return false;
    }
    std::string text(url);
    if (Curl().urlSet(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return false;
    }
    char* rawScheme = nullptr;
    char* rawHost = nullptr;
    if (Curl().urlGet(parsed.get(), CURLUPART_SCHEME, &rawScheme, 0) != CURLUE_OK) {
        return false;
    }
    std::unique_ptr<char, CurlText> scheme(rawScheme);
    if (Curl().urlGet(parsed.get(), CURLUPART_HOST, &rawHost, 0) != CURLUE_OK) {
        return false;
    }
    std::unique_ptr<char, CurlText> host(rawHost);
    std::string_view schemeText(scheme.get());
    return (schemeText == "http" || schemeText == "https") && host && *host.get() != '\0';
}

TransferOutcome RunTransfer(const TransferPlan& plan) {
    TransferOutcome outcome;
    auto fail = [&outcome](TransferFailure failure) {
        outcome.failure = failure;
        return outcome;
    };
    if (!LoadCurlLibrary()) {
        return fail(TransferFailure::Platform);
    }
    if (!IsHttpUrl(plan.url)) {
        return fail(TransferFailure::Url);
    }
    std::unique_ptr<CURL, EasyDeleter> easy(Curl().easyInit());
    if (!easy) {
        return fail(TransferFailure::Session);
    }
    CURL* h = easy.get();
    TransferState state;
    state.plan = &plan;

    bool ok = Curl().easySetopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
              Curl().easySetopt(h, CURLOPT_URL, plan.url.c_str()) == CURLE_OK &&
              Curl().easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
              Curl().easySetopt(h, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK &&
              Curl().easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
              Curl().easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
              (plan.trustedCaFile.empty() ||
               Curl().easySetopt(h, CURLOPT_CAINFO, plan.trustedCaFile.c_str()) == CURLE_OK);
    if (!ok) {
        return fail(TransferFailure::Url);
    }

    // Proxy: an empty CURLOPT_PROXY also keeps libcurl from reading http_proxy and friends.
    std::string proxyUrl = plan.proxy.empty()                        ? std::string()
                           : StartsWith(plan.proxy, "http://", true) ? plan.proxy
                                                                     : "http://" + plan.proxy;
    ok = Curl().easySetopt(h, CURLOPT_PROXY, proxyUrl.c_str()) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_NOPROXY, "") == CURLE_OK &&
         (plan.proxy.empty() ||
          (Curl().easySetopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP)) == CURLE_OK &&
           Curl().easySetopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK));
    if (!ok) {
        return fail(TransferFailure::Session);
    }

    // Verb and body. POST goes through CURLOPT_POST so that it survives a redirect the way a
    // browser's does; other verbs with a body use the custom-request route.
    int method = plan.method >= 0 && plan.method < 8 ? plan.method : 0;
    std::string verb(VerbName(method));
    bool withBody = plan.sendBody && method != 2;
    if (method == 1) {
        ok = Curl().easySetopt(h, CURLOPT_POST, 1L) == CURLE_OK;
    } else if (method == 2) {
        ok = Curl().easySetopt(h, CURLOPT_NOBODY, 1L) == CURLE_OK;
    } else if (method == 0 && !withBody) {
        ok = Curl().easySetopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    } else {
        ok = Curl().easySetopt(h, CURLOPT_CUSTOMREQUEST, verb.c_str()) == CURLE_OK;
    }
    if (ok && (withBody || method == 1)) {
        curl_off_t size = withBody ? static_cast<curl_off_t>(plan.body.size()) : 0;
        ok = Curl().easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, size) == CURLE_OK &&
             Curl().easySetopt(h, CURLOPT_POSTFIELDS, withBody ? plan.body.data() : "") == CURLE_OK;
    }
    if (!ok) {
        return fail(TransferFailure::Method);
    }

    ok = Curl().easySetopt(h, CURLOPT_CONNECTTIMEOUT, plan.connectTimeoutSeconds) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_XFERINFOFUNCTION, &OnProgress) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_XFERINFODATA, &state) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_TIMEOUT, plan.totalTimeoutSeconds) == CURLE_OK;
    if (!ok) {
        return fail(TransferFailure::Timeouts);
    }

    // Basic authentication only with both parts; libcurl never carries the server's
    // credentials on to another host after a redirect.
    if (!plan.serverUserName.empty() && !plan.serverPassword.empty()) {
        ok = Curl().easySetopt(h, CURLOPT_USERNAME, plan.serverUserName.c_str()) == CURLE_OK &&
             Curl().easySetopt(h, CURLOPT_PASSWORD, plan.serverPassword.c_str()) == CURLE_OK &&
             Curl().easySetopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC)) == CURLE_OK;
    }
    if (ok && !plan.proxy.empty() && !plan.proxyUserName.empty() && !plan.proxyPassword.empty()) {
        ok = Curl().easySetopt(h, CURLOPT_PROXYUSERNAME, plan.proxyUserName.c_str()) == CURLE_OK &&
             Curl().easySetopt(h, CURLOPT_PROXYPASSWORD, plan.proxyPassword.c_str()) == CURLE_OK &&
             Curl().easySetopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC)) == CURLE_OK;
    }
    if (!ok) {
        return fail(TransferFailure::Credentials);
    }

    ok = Curl().easySetopt(h, CURLOPT_FOLLOWLOCATION, plan.followRedirects ? 1L : 0L) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    if (!ok) {
        return fail(TransferFailure::Redirects);
    }

    std::unique_ptr<curl_slist, ListDeleter> headers;
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* grown = Curl().slistAppend(headers.get(), line.c_str());
        if (grown == nullptr) {
            return false;
        }
        headers.release();
        headers.reset(grown);
        return true;
    };
    for (const std::string& line : plan.headerLines) {
        if (!IsWellFormedHeaderLine(line) || !addHeader(line)) {
            return fail(TransferFailure::Headers);
        }
    }
    // libcurl would add a form content type to any body and an Expect line to a large one;
    // neither is the caller's, so both are switched off unless the caller gave them.
    ok =
        (!withBody || HasHeader(plan.headerLines, "content-type:") || addHeader("Content-Type:")) &&
        (HasHeader(plan.headerLines, "expect:") || addHeader("Expect:")) &&
        Curl().easySetopt(h, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
        (plan.userAgent.empty() ||
         Curl().easySetopt(h, CURLOPT_USERAGENT, plan.userAgent.c_str()) == CURLE_OK);
    if (!ok) {
        return fail(TransferFailure::Headers);
    }

    ok = Curl().easySetopt(h, CURLOPT_HEADERFUNCTION, &OnHeaderLine) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_HEADERDATA, &state) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_WRITEFUNCTION, &OnBodyBytes) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_WRITEDATA, &state) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_PREREQFUNCTION, &OnConnected) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_PREREQDATA, &state) == CURLE_OK &&
         Curl().easySetopt(h, CURLOPT_MAXFILESIZE_LARGE,
                           static_cast<curl_off_t>(plan.maxBodyBytes)) == CURLE_OK;
    if (!ok) {
        return fail(TransferFailure::Session);
    }

    CURLcode code = Curl().easyPerform(h);
    outcome.failure = state.bodyTooLarge ? TransferFailure::Read : MapResult(code, state);
    outcome.headerBlock = std::move(state.headerBlock);
    outcome.body = std::move(state.body);
    return outcome;
}

}  // namespace tavrin::detail
