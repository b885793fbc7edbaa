#include "platform/HttpTransfer.h"
#include "platform/windows/StreamedTransfer.h"

#include <windows.h>
// winhttp.h needs the types of windows.h.
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include "common/Text.h"
#include "platform/SystemLibrary.h"
#include "platform/windows/WideText.h"

namespace tavrin::detail {
namespace {

// WinHTTP, loaded by the first exchange or URL check: the commands that need no network start
// without it.
struct WinHttpLibrary {
    decltype(&::WinHttpAddRequestHeaders) addRequestHeaders = nullptr;
    decltype(&::WinHttpCheckPlatform) checkPlatform = nullptr;
    decltype(&::WinHttpCloseHandle) closeHandle = nullptr;
    decltype(&::WinHttpConnect) connect = nullptr;
    decltype(&::WinHttpCrackUrl) crackUrl = nullptr;
    decltype(&::WinHttpOpen) open = nullptr;
    decltype(&::WinHttpOpenRequest) openRequest = nullptr;
    decltype(&::WinHttpQueryDataAvailable) queryDataAvailable = nullptr;
    decltype(&::WinHttpQueryHeaders) queryHeaders = nullptr;
    decltype(&::WinHttpReadData) readData = nullptr;
    decltype(&::WinHttpReceiveResponse) receiveResponse = nullptr;
    decltype(&::WinHttpSendRequest) sendRequest = nullptr;
    decltype(&::WinHttpSetCredentials) setCredentials = nullptr;
    decltype(&::WinHttpSetOption) setOption = nullptr;
    decltype(&::WinHttpSetTimeouts) setTimeouts = nullptr;
};

// The loaded library, or null when it cannot be used (loaded and bound once per process).
const WinHttpLibrary* WinHttp() {
    static std::once_flag once;
    static WinHttpLibrary winHttp;
    static bool ready = false;
    std::call_once(once, [] {
        Result<SystemLibrary> library = SystemLibrary::Load("winhttp.dll");
        if (!library) {
            return;
        }
        const SystemLibrary& lib = library.Value();
        WinHttpLibrary& w = winHttp;
        const bool bound = lib.Bind("WinHttpAddRequestHeaders", w.addRequestHeaders).Ok() &&
                           lib.Bind("WinHttpCheckPlatform", w.checkPlatform).Ok() &&
                           lib.Bind("WinHttpCloseHandle", w.closeHandle).Ok() &&
                           lib.Bind("WinHttpConnect", w.connect).Ok() &&
                           lib.Bind("WinHttpCrackUrl", w.crackUrl).Ok() &&
                           lib.Bind("WinHttpOpen", w.open).Ok() &&
                           lib.Bind("WinHttpOpenRequest", w.openRequest).Ok() &&
                           lib.Bind("WinHttpQueryDataAvailable", w.queryDataAvailable).Ok() &&
                           lib.Bind("WinHttpQueryHeaders", w.queryHeaders).Ok() &&
                           lib.Bind("WinHttpReadData", w.readData).Ok() &&
                           lib.Bind("WinHttpReceiveResponse", w.receiveResponse).Ok() &&
                           lib.Bind("WinHttpSendRequest", w.sendRequest).Ok() &&
                           lib.Bind("WinHttpSetCredentials", w.setCredentials).Ok() &&
                           lib.Bind("WinHttpSetOption", w.setOption).Ok() &&
                           lib.Bind("WinHttpSetTimeouts", w.setTimeouts).Ok();
        ready = bound && w.checkPlatform();
    });
    return ready ? &winHttp : nullptr;
}

struct InternetCloser {
    void operator()(void* handle) const { WinHttp()->closeHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetCloser>;

// The pieces of an http or https URL that the connection and the request need.
struct CrackedUrl {
    std::wstring host;
    INTERNET_PORT port = 0;
    bool secure = false;
    std::wstring pathAndQuery;  // "/" when the URL has no path
};

bool Crack(const WinHttpLibrary& w, std::string_view url, CrackedUrl& cracked) {
    if (url.empty() || url.find('\0') != std::string_view::npos) {
        return false;
    }
    const std::wstring wide = windows::Utf8ToWide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!w.crackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) {
        return false;
    }
    if ((parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        parts.lpszHostName == nullptr || parts.dwHostNameLength == 0) {
        return false;
    }
    cracked.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    cracked.port = parts.nPort;
    cracked.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    if (parts.lpszUrlPath != nullptr) {
        cracked.pathAndQuery.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    }
    if (parts.lpszExtraInfo != nullptr) {
        cracked.pathAndQuery.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    }
    // The fragment never travels.
    cracked.pathAndQuery = cracked.pathAndQuery.substr(0, cracked.pathAndQuery.find(L'#'));
    if (cracked.pathAndQuery.empty() || cracked.pathAndQuery.front() != L'/') {
        cracked.pathAndQuery.insert(0, L"/");
    }
    return true;
}

// The time left of the whole exchange, and what one blocking call may wait: the stall
// time-out, cut to what is left of the total. WinHTTP has no total time-out of its own, and a
// handle closed from another thread does not end a call that is already waiting everywhere.
class Clock {
  public:
    explicit Clock(const TransferPlan& plan)
        : m_plan(plan), m_start(std::chrono::steady_clock::now()) {}

    bool Expired() const { return m_plan.totalTimeoutSeconds > 0 && RemainingMs() <= 0; }

    // Milliseconds for a wait that `seconds` bounds (0: unbounded), within the total; -1 is
    // WinHTTP's "no limit".
    int WaitMs(long seconds) const {
        long long ms = seconds > 0 ? seconds * 1000LL : -1;
        if (m_plan.totalTimeoutSeconds > 0) {
            const long long left = std::max<long long>(RemainingMs(), 1);
            ms = ms < 0 ? left : std::min(ms, left);
        }
        return ms < 0 ? -1 : static_cast<int>(std::min<long long>(ms, INT_MAX));
    }

  private:
    long long RemainingMs() const {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - m_start)
                               .count();
        return m_plan.totalTimeoutSeconds * 1000LL - spent;
    }

    const TransferPlan& m_plan;
    std::chrono::steady_clock::time_point m_start;
};

bool SetTimeouts(const WinHttpLibrary& w, HINTERNET request, const TransferPlan& plan,
                 const Clock& clock) {
    const int connect = clock.WaitMs(plan.connectTimeoutSeconds);
    const int stall = clock.WaitMs(plan.idleTimeoutSeconds);
    // Resolving counts to connecting, as with libcurl; WinHTTP takes 0 as "no limit" there.
    // The wait for the response's header block has a time-out of its own (90 s unless set).
    return w.setTimeouts(request, connect < 0 ? 0 : connect, connect, stall, stall) &&
           w.setOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, const_cast<int*>(&stall),
                       sizeof stall);
}

bool SetDword(const WinHttpLibrary& w, HINTERNET handle, DWORD option, DWORD value) {
    return w.setOption(handle, option, &value, sizeof value);
}

// The scheme a Location value names; empty for a relative reference.
std::string SchemeOf(std::string_view location) {
    const std::size_t colon = location.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return {};
    }
    const std::string_view scheme = location.substr(0, colon);
    const bool letters = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '-' || c == '.';
    });
    return letters ? ToLowerAscii(scheme) : std::string();
}

std::string HeaderValue(std::string_view block, std::string_view name) {
    for (const std::string& line : SplitText(block, "\r\n")) {
        if (line.size() > name.size() && line[name.size()] == ':' && StartsWith(line, name, true)) {
            return TrimBlanks(std::string_view(line).substr(name.size() + 1));
        }
    }
    return {};
}

int StatusCodeOf(std::string_view headerBlock) {
    // "HTTP/1.1 200 OK": the three digits after the first blank.
    const std::size_t blank = headerBlock.find(' ');
    if (blank == std::string_view::npos || headerBlock.size() < blank + 4) {
        return 0;
    }
    int code = 0;
    for (std::size_t i = blank + 1; i < blank + 4; ++i) {
        if (headerBlock[i] < '0' || headerBlock[i] > '9') {
            return 0;
        }
        code = code * 10 + (headerBlock[i] - '0');
    }
    return code;
}

// A failed WinHTTP call mapped onto the phases of an exchange, as the libcurl transport maps
// its results: resolving and connecting are Connect; a failed TLS handshake or certificate
// check is Send; a redirect WinHTTP could not follow is Url; anything else before the final
// response's header block is NoResponse.
TransferFailure ResponseFailure(DWORD code) {
    switch (code) {
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
            return TransferFailure::Connect;
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_FAILURE_PROXY:
        case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
            return TransferFailure::Send;
        case ERROR_WINHTTP_REDIRECT_FAILED:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        case ERROR_WINHTTP_INVALID_URL:
            return TransferFailure::Url;
        default:
            return TransferFailure::NoResponse;
    }
}

TransferFailure SendFailure(DWORD code) {
    switch (code) {
        case ERROR_WINHTTP_TIMEOUT:
            // Nothing was sent in time: the connection was never made.
            return TransferFailure::Connect;
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_REDIRECT_FAILED:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
        case ERROR_WINHTTP_INVALID_URL:
            return ResponseFailure(code);
        default:
            return TransferFailure::Send;
    }
}

std::string RawHeaderBlock(const WinHttpLibrary& w, HINTERNET request, bool& ok) {
    DWORD bytes = 0;
    w.queryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr,
                   &bytes, WINHTTP_NO_HEADER_INDEX);
    ok = false;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || bytes == 0) {
        return {};
    }
    std::wstring block(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(block.size() * sizeof(wchar_t));
    if (!w.queryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX,
                        block.data(), &bytes, WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    block.resize(bytes / sizeof(wchar_t));
    ok = true;
    // Header bytes are Latin-1 as WinHTTP widened them; what is not ASCII travels as UTF-8.
    return windows::WideToUtf8(block);
}

// `reference` (a Location value) resolved against the absolute URL `base`.
std::string ResolveReference(const std::string& base, const std::string& reference) {
    if (!SchemeOf(reference).empty()) {
        return reference;
    }
    const std::size_t schemeEnd = base.find("://");
    if (schemeEnd == std::string::npos) {
        return reference;
    }
    if (StartsWith(reference, "//")) {
        return base.substr(0, schemeEnd + 1) + reference;
    }
    const std::size_t pathStart = base.find_first_of("/?#", schemeEnd + 3);
    const std::string origin = base.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    if (path.empty()) {
        path = "/";
    }
    if (reference.empty()) {
        return base.substr(0, base.find('#'));
    }
    if (reference.front() == '/') {
        return origin + reference;
    }
    if (reference.front() == '?') {
        return origin + path + reference;
    }
    return origin + path.substr(0, path.rfind('/') + 1) + reference;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        group |= left > 1 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0;
        group |= left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

bool IsRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

bool IsHttpUrl(std::string_view url) {
    const WinHttpLibrary* w = WinHttp();
    CrackedUrl cracked;
    return w != nullptr && Crack(*w, url, cracked);
}

TransferOutcome RunTransfer(const TransferPlan& plan) {
    std::string body;
    TransferOutcome outcome =
        RunStreamedTransfer(plan, [&body](const std::string&, std::string_view bytes) {
            body.append(bytes);
            return true;
        });
    outcome.body = std::move(body);
    return outcome;
}

TransferOutcome RunStreamedTransfer(const TransferPlan& plan, const StreamedBodySink& sink) {
    TransferOutcome outcome;
    auto fail = [&outcome](TransferFailure failure) {
        outcome.failure = failure;
        return outcome;
    };
    const WinHttpLibrary* library = WinHttp();
    if (library == nullptr) {
        return fail(TransferFailure::Platform);
    }
    const WinHttpLibrary& w = *library;
    CrackedUrl target;
    if (!Crack(w, plan.url, target)) {
        return fail(TransferFailure::Url);
    }
    Clock clock(plan);

    // A named proxy serves both schemes (a redirect keeps it, also from http to https) and
    // every host, 127.0.0.1 too. Without one, the system's proxy settings decide: the automatic
    // kind (Windows 8.1 and later) follows the user's settings and scripts, the older default
    // kind the machine's WinHTTP settings.
    const std::wstring agent = windows::Utf8ToWide(plan.userAgent);
    const wchar_t* agentText = agent.empty() ? nullptr : agent.c_str();
    InternetHandle session;
    if (!plan.proxy.empty()) {
        const std::wstring proxy = windows::Utf8ToWide(plan.proxy);
        session.reset(w.open(agentText, WINHTTP_ACCESS_TYPE_NAMED_PROXY, proxy.c_str(),
                             WINHTTP_NO_PROXY_BYPASS, 0));
    } else {
        session.reset(w.open(agentText, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0));
        if (!session) {
            session.reset(w.open(agentText, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                 WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
        }
    }
    if (!session) {
        return fail(TransferFailure::Session);
    }

    std::string block;
    for (const std::string& line : plan.headerLines) {
        if (!IsWellFormedHeaderLine(line)) {
            return fail(TransferFailure::Headers);
        }
        block += line;
        block += "\r\n";
    }
    const std::wstring wideBlock = windows::Utf8ToWide(block);
    if (plan.body.size() > std::numeric_limits<DWORD>::max()) {
        return fail(TransferFailure::Send);
    }

    // Redirects are followed here, not by WinHTTP, so that every hop is checked the same way
    // on every Windows: only to http or https, at most ten, and the server's credentials only
    // to the host they were given for (as libcurl does). POST becomes GET after 301, 302 and
    // 303, as browsers do; 307 and 308 repeat the request as it was.
    std::string url = plan.url;
    int method = plan.method >= 0 && plan.method < 8 ? plan.method : 0;
    bool withBody = plan.sendBody && method != 2;
    const std::wstring firstHost = target.host;
    const INTERNET_PORT firstPort = target.port;
    InternetHandle connection;
    InternetHandle request;
    for (int hop = 0;; ++hop) {
        request.reset();
        connection.reset(w.connect(session.get(), target.host.c_str(), target.port, 0));
        if (!connection) {
            return fail(TransferFailure::Connect);
        }
        const std::wstring verb = windows::Utf8ToWide(VerbName(method));
        request.reset(w.openRequest(connection.get(), verb.c_str(), target.pathAndQuery.c_str(),
                                    nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    target.secure ? WINHTTP_FLAG_SECURE : 0));
        if (!request) {
            return fail(TransferFailure::Method);
        }
        HINTERNET h = request.get();
        if (!SetTimeouts(w, h, plan, clock)) {
            return fail(TransferFailure::Timeouts);
        }
        // Basic authentication only with both parts, sent from the first request on (as
        // libcurl sends it), never to another host a redirect leads to.
        if (!plan.serverUserName.empty() && !plan.serverPassword.empty() &&
            target.host == firstHost && target.port == firstPort) {
            const std::wstring line = windows::Utf8ToWide(
                "Authorization: Basic " + Base64(plan.serverUserName + ":" + plan.serverPassword) +
                "\r\n");
            if (!w.addRequestHeaders(h, line.c_str(), static_cast<DWORD>(line.size()),
                                     WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
                return fail(TransferFailure::Credentials);
            }
        }
        if (!plan.proxy.empty() && !plan.proxyUserName.empty() && !plan.proxyPassword.empty()) {
            const std::wstring user = windows::Utf8ToWide(plan.proxyUserName);
            const std::wstring password = windows::Utf8ToWide(plan.proxyPassword);
            if (!w.setCredentials(h, WINHTTP_AUTH_TARGET_PROXY, WINHTTP_AUTH_SCHEME_BASIC,
                                  user.c_str(), password.c_str(), nullptr)) {
                return fail(TransferFailure::Credentials);
            }
            // WinHTTP answers the proxy's challenge with them; a forwarded plain request also
            // carries them from the start, as it does over libcurl. (A tunnel's CONNECT is
            // WinHTTP's own and waits for the challenge.)
            if (!target.secure) {
                const std::wstring line = windows::Utf8ToWide(
                    "Proxy-Authorization: Basic " +
                    Base64(plan.proxyUserName + ":" + plan.proxyPassword) + "\r\n");
                if (!w.addRequestHeaders(h, line.c_str(), static_cast<DWORD>(line.size()),
                                         WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
                    return fail(TransferFailure::Credentials);
                }
            }
        }
        // Cookies travel only as the caller's header line; WinHTTP neither keeps nor adds any.
        if (!SetDword(w, h, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES)) {
            return fail(TransferFailure::Cookies);
        }
        if (!SetDword(w, h, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_REDIRECTS)) {
            return fail(TransferFailure::Redirects);
        }
        if (!wideBlock.empty() &&
            !w.addRequestHeaders(h, wideBlock.c_str(), static_cast<DWORD>(wideBlock.size()),
                                 WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
            return fail(TransferFailure::Headers);
        }

        const DWORD bodySize = withBody ? static_cast<DWORD>(plan.body.size()) : 0;
        void* bodyData = withBody && bodySize > 0 ? const_cast<char*>(plan.body.data())
                                                  : WINHTTP_NO_REQUEST_DATA;
        if (!w.sendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, bodyData, bodySize, bodySize, 0)) {
            const DWORD code = GetLastError();
            return fail(clock.Expired() ? TransferFailure::Connect : SendFailure(code));
        }
        if (!SetTimeouts(w, h, plan, clock) || !w.receiveResponse(h, nullptr)) {
            const DWORD code = GetLastError();
            return fail(clock.Expired() ? TransferFailure::NoResponse : ResponseFailure(code));
        }
        bool headersRead = false;
        outcome.headerBlock = RawHeaderBlock(w, h, headersRead);
        if (!headersRead) {
            return fail(TransferFailure::NoResponse);
        }
        const int status = StatusCodeOf(outcome.headerBlock);
        const std::string location = HeaderValue(outcome.headerBlock, "Location");
        if (!plan.followRedirects || location.empty() || !IsRedirectStatus(status)) {
            break;
        }
        url = ResolveReference(url, location);
        const std::string scheme = SchemeOf(url);
        if ((scheme != "http" && scheme != "https") || !Crack(w, url, target)) {
            outcome.headerBlock.clear();
            return fail(TransferFailure::Url);
        }
        if (hop == 10) {
            outcome.headerBlock.clear();
            return fail(TransferFailure::NoResponse);
        }
        if (status == 303 || ((status == 301 || status == 302) && method == 1)) {
            method = method == 2 ? 2 : 0;
            withBody = false;
        }
    }
    HINTERNET h = request.get();
    const int status = StatusCodeOf(outcome.headerBlock);

    // The body, unless the answer has none.
    const bool hasBody = method != 2 && status != 204 && status != 304 && status >= 200;
    const std::string declared = HeaderValue(outcome.headerBlock, "Content-Length");
    const bool chunked = FindText(HeaderValue(outcome.headerBlock, "Transfer-Encoding"), "chunked",
                                  0, true) != std::string::npos;
    std::uint64_t declaredBytes = 0;
    bool hasDeclared = false;
    if (hasBody && !chunked && !declared.empty() &&
        std::all_of(declared.begin(), declared.end(),
                    [](char c) { return c >= '0' && c <= '9'; }) &&
        declared.size() < 20) {
        declaredBytes = std::stoull(declared);
        hasDeclared = true;
        if (declaredBytes > plan.maxBodyBytes) {
            return fail(TransferFailure::Read);
        }
    }
    if (hasBody) {
        // Read in pieces of a bounded size: what the sink is handed at once stays small
        // whatever the server has sent ahead.
        constexpr DWORD kLargestPiece = 256 * 1024;
        std::string chunk;
        std::uint64_t received = 0;
        for (;;) {
            if (clock.Expired() || !SetTimeouts(w, h, plan, clock)) {
                return fail(TransferFailure::Read);
            }
            DWORD available = 0;
            if (!w.queryDataAvailable(h, &available)) {
                return fail(TransferFailure::Read);
            }
            if (available == 0) {
                break;
            }
            available = std::min(available, kLargestPiece);
            if (received + available > plan.maxBodyBytes) {
                return fail(TransferFailure::Read);
            }
            chunk.resize(available);
            DWORD read = 0;
            if (!w.readData(h, chunk.data(), available, &read)) {
                return fail(TransferFailure::Read);
            }
            if (read == 0) {
                break;
            }
            received += read;
            if (!sink(outcome.headerBlock, std::string_view(chunk.data(), read))) {
                return fail(TransferFailure::Read);
            }
        }
        // A connection that closed early can look like the end of the body.
        if (hasDeclared && received != declaredBytes) {
            return fail(TransferFailure::Read);
        }
    }
    return outcome;
}

}  // namespace tavrin::detail
