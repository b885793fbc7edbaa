// Both HTTP clients over WinHTTP, under Wine, against the tests' Python servers on the Linux
// side (with-http-servers.sh starts them and names their ports). HTTPS trusts the test
// certificate the way a Windows machine would: it is added to the machine's root store.
#include "net/HttpClient.h"
#include "net/SimpleHttpClient.h"

#include <windows.h>
// wincrypt.h needs the types of windows.h.
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/Text.h"
#include "net/EchoedRequest.h"

namespace tavrin {
namespace {

using test::CountHeader;
using test::EchoedHeaderLines;
using test::HasLine;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string PlainUrl(const std::string& path) {
    return "http://127.0.0.1:" + Environment("TAVRIN_TEST_HTTP_PORT") + path;
}
// The host is a parameter because HTTPS tests must connect by name ("localhost"), as the comment
// in HttpsThroughTheSystemsRootStore explains.
std::string SecureUrl(const std::string& host, const std::string& path) {
    return "https://" + host + ":" + Environment("TAVRIN_TEST_HTTPS_PORT") + path;
}

// Puts the PEM certificate `file` into the machine's root store, as an administrator would.
bool TrustCertificate(const std::string& file) {
    // A file that cannot be opened reads as empty, and the empty check below turns that into
    // false.
    std::ifstream in(file, std::ios::binary);
    std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD size = 0;
    // First of two calls: with a null buffer, CryptStringToBinaryA only writes the decoded length
    // into `size`. CRYPT_STRING_BASE64HEADER accepts the PEM's BEGIN/END lines around the base64.
    if (pem.empty() ||
        !CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
        return false;
    }
    std::vector<BYTE> der(size);
    // Second call: this one fills `der` and sets `size` to the bytes actually written, which is
    // the length handed to the store below.
    if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()),
                              CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr)) {
        return false;
    }
    // This is the local machine's "ROOT" system store, not the current user's. Every path after a
    // successful open reaches CertCloseStore.
    HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT");
    if (store == nullptr) {
        return false;
    }
    // CERT_STORE_ADD_REPLACE_EXISTING makes a rerun succeed when the certificate is already in the
    // store, instead of failing as a duplicate.
    const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size,
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added;
}

class WinHttpClientTest : public testing::Test {
  protected:
    // Runs once before the first test of a suite, and again for WinHttpFailures, which inherits
    // it. The outcome is stored so that each test's SetUp can fail with a message.
    static void SetUpTestSuite() {
        s_trusted = TrustCertificate(Environment("TAVRIN_TEST_CA_FILE"));
    }
    // An ASSERT in SetUp stops the test before its body, so no exchange is attempted without the
    // servers or the trusted certificate.
    void SetUp() override {
        ASSERT_FALSE(Environment("TAVRIN_TEST_HTTP_PORT").empty())
            << "run through tests/windows/with-http-servers.sh";
        ASSERT_TRUE(s_trusted) << "the test certificate did not go into the root store";
    }
    static bool s_trusted;
};
bool WinHttpClientTest::s_trusted = false;

TEST_F(WinHttpClientTest, PlainExchangeSendsTheClientsHeadersAndReadsTheAnswer) {
    HttpExchange exchange;
    std::string echo = SendHttpRequest({.url = PlainUrl("/test/echo?q=1")}, exchange);
    ASSERT_EQ(exchange.status, "200 OK");
    // `responseHeaders` holds the raw header block, from the status line through the blank line
    // that ends it.
    EXPECT_TRUE(StartsWith(exchange.responseHeaders, "HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(EndsWith(exchange.responseHeaders, "\r\n\r\n"));
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    ASSERT_FALSE(lines.empty());
    // The echo's first line is the method and the request target, with its query string kept.
    EXPECT_EQ(lines[0], "GET /test/echo?q=1");
    // The request named no headers of its own, so these lines are the ones the client adds by
    // default.
    EXPECT_TRUE(HasLine(
        lines,
        "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"));
    EXPECT_TRUE(HasLine(lines, "Accept-Language: zh-cn"));
    EXPECT_EQ(CountHeader(lines, "Cookie"), 0);
    EXPECT_EQ(CountHeader(lines, "Content-Type"), 0);

    // A POST body travels unchanged; an error status returns its body and reason phrase.
    echo = SendHttpRequest({.url = PlainUrl("/test/echo"),
                            .method = kHttpPost,
                            .body = "{\"名字\":\"玩家\"}",
                            .headers = "Content-Type: application/json"},
                           exchange);
    EXPECT_TRUE(EndsWith(echo, "\r\n\r\n{\"名字\":\"玩家\"}"));
    EXPECT_TRUE(HasLine(EchoedHeaderLines(echo), "Content-Type: application/json"));
    // An error status still yields its body as the result, and the reason phrase lands in
    // `status`.
    EXPECT_EQ(SendHttpRequest({.url = PlainUrl("/test/status403")}, exchange),
              "{\"error\":\"forbidden\",\"detail\":\"not allowed\"}");
    EXPECT_EQ(exchange.status, "403 Forbidden");

    SendHttpRequest({.url = PlainUrl("/test/cookies")}, exchange);
    // `receivedCookies` joins the cookies the response set with "; ".
    EXPECT_EQ(exchange.receivedCookies, "a=1; b=2");
    // WinHTTP keeps no cookies of its own: the next exchange sends none.
    echo = SendHttpRequest({.url = PlainUrl("/test/echo")}, exchange);
    EXPECT_EQ(CountHeader(EchoedHeaderLines(echo), "Cookie"), 0);

    FetchExchange fetched;
    // FetchUrl's result is checked only by its length. SendHttpRequest is expected to return the
    // page as the text written here, even though the page declares gb2312.
    EXPECT_EQ(FetchUrl({.url = PlainUrl("/test/gb2312")}, fetched).size(), 117u);
    EXPECT_EQ(SendHttpRequest({.url = PlainUrl("/test/gb2312")}, exchange),
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
              "charset=gb2312\"></head><body>你好，世界</body></html>");
}

TEST_F(WinHttpClientTest, HttpsThroughTheSystemsRootStore) {
    // By name only: Wine's certificate check matches no IP address entry of a certificate
    // (Windows does), so https://127.0.0.1 fails there however the root store is set.
    for (const std::string& url : {SecureUrl("localhost", "/test/echo")}) {
        HttpExchange exchange;
        std::string echo =
            SendHttpRequest({.url = url, .method = kHttpPost, .body = "x"}, exchange);
        EXPECT_EQ(exchange.status, "200 OK") << url;
        EXPECT_TRUE(StartsWith(echo, "POST /test/echo\r\n")) << url;
        FetchExchange fetched;
        EXPECT_TRUE(StartsWith(FetchUrl({.url = url}, fetched), "GET /test/echo\r\n")) << url;
    }
}

TEST_F(WinHttpClientTest, RedirectsAreFollowedBetweenHttpAndHttpsUnlessSwitchedOff) {
    HttpExchange followed;
    std::string echo = SendHttpRequest({.url = PlainUrl("/test/redirect?to=/test/echo")}, followed);
    EXPECT_EQ(followed.status, "200 OK");
    EXPECT_TRUE(StartsWith(echo, "GET /test/echo\r\n"));
    // After following a redirect, `responseHeaders` holds only the final response's headers, so no
    // "302" appears in them.
    EXPECT_EQ(followed.responseHeaders.find("302"), std::string::npos);

    // A POST that is redirected with 302 goes on as a GET, without its body.
    echo = SendHttpRequest(
        {.url = PlainUrl("/test/redirect?to=/test/echo"), .method = kHttpPost, .body = "b"},
        followed);
    EXPECT_TRUE(StartsWith(echo, "GET /test/echo\r\n"));

    // From http to https and back again.
    const std::string back = PlainUrl("/test/echo");
    const std::string toSecure =
        SecureUrl("localhost", "/test/redirect?to=" + ReplaceAll(back, ":", "%3A"));
    echo =
        SendHttpRequest({.url = PlainUrl("/test/redirect?to=" +
                                         ReplaceAll(ReplaceAll(toSecure, "%", "%25"), ":", "%3A")),
                         .timeoutSeconds = 5},
                        followed);
    EXPECT_EQ(followed.status, "200 OK");
    EXPECT_TRUE(StartsWith(echo, "GET /test/echo\r\n"));

    HttpExchange stopped;
    // With `noRedirect`, the result is the 302 response's own body, and its Location is kept
    // unresolved.
    EXPECT_EQ(SendHttpRequest({.url = PlainUrl("/test/redirect?to=/test/echo"), .noRedirect = true},
                              stopped),
              "moved");
    EXPECT_EQ(stopped.status, "302 Found");
    EXPECT_EQ(stopped.location, "/test/echo");
}

TEST_F(WinHttpClientTest, BasicAuthenticationAndANamedProxy) {
    // The `expect` query names the Authorization value the endpoint accepts, so only the right
    // credentials get "welcome".
    const std::string url = PlainUrl("/test/auth?expect=Basic%20dTpw");
    HttpExchange both;
    EXPECT_EQ(SendHttpRequest({.url = url, .serverUserName = "u", .serverPassword = "p"}, both),
              "welcome");
    HttpExchange userOnly;
    // A user name without a password is not accepted by the endpoint, and the exchange ends as
    // 401.
    SendHttpRequest({.url = url, .serverUserName = "u"}, userOnly);
    EXPECT_EQ(userOnly.status, "401 Unauthorized");

    // The password goes to its own host only, not to another one a redirect leads to.
    HttpExchange redirected;
    const std::string elsewhere =
        "http%3A//localhost%3A" + Environment("TAVRIN_TEST_HTTP_PORT") + "/test/echo";
    std::string echo = SendHttpRequest({.url = PlainUrl("/test/redirect?to=" + elsewhere),
                                        .serverUserName = "u",
                                        .serverPassword = "p"},
                                       redirected);
    EXPECT_TRUE(StartsWith(echo, "GET /test/echo\r\n"));
    EXPECT_TRUE(HasLine(EchoedHeaderLines(echo),
                        "Host: localhost:" + Environment("TAVRIN_TEST_HTTP_PORT")));
    EXPECT_EQ(CountHeader(EchoedHeaderLines(echo), "Authorization"), 0);
    // The same credentials sent straight to the first host do produce the header. So its absence
    // above comes from the change of host.
    echo = SendHttpRequest(
        {.url = PlainUrl("/test/echo"), .serverUserName = "u", .serverPassword = "p"}, redirected);
    EXPECT_TRUE(HasLine(EchoedHeaderLines(echo), "Authorization: Basic dTpw"));

    // The plain server answers a forwarded request by echoing it.
    HttpExchange proxied;
    // The ".invalid" domain does not resolve, so the request can only reach the echo server as the
    // named proxy.
    echo = SendHttpRequest({.url = "http://tavrin.invalid/some/path?x=1",
                            .proxy = "127.0.0.1:" + Environment("TAVRIN_TEST_HTTP_PORT"),
                            .proxyUserName = "pu",
                            .proxyPassword = "pp"},
                           proxied);
    EXPECT_EQ(proxied.status, "200 OK");
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    ASSERT_FALSE(lines.empty());
    // WinHTTP writes the port into a forwarded request's target, also the default one.
    EXPECT_EQ(ReplaceAll(lines[0], ":80/", "/"), "GET http://tavrin.invalid/some/path?x=1");
    EXPECT_TRUE(HasLine(lines, "Proxy-Authorization: Basic cHU6cHA="));
}

TEST_F(WinHttpClientTest, BodyAtTheBoundIsAccepted) {
    HttpExchange exchange;
    // 64 * 1024 * 1024 = 67108864 bytes, the largest body expected to be accepted.
    // DeclaredBodyOverBound asks for one byte more.
    std::string result = SendHttpRequest(
        {.url = PlainUrl("/test/big-declared?bytes=" + std::to_string(64 * 1024 * 1024))},
        exchange);
    EXPECT_EQ(exchange.status, "200 OK");
    EXPECT_EQ(result.size(), 64u * 1024u * 1024u);
}

// Failures: the result is empty and `status` holds the error text.
struct FailureRow {
    const char* name;
    // A function rather than a request, so URLs that read the ports from the environment are built
    // when the test runs, not when the rows are registered.
    std::function<HttpRequest()> request;
    std::string status;
    // Set on rows that only a time-out can end, so the test also checks how long they took.
    bool cutByTimeOut = false;
};

class WinHttpFailures : public WinHttpClientTest, public testing::WithParamInterface<FailureRow> {};

TEST_P(WinHttpFailures, EndWithTheirStatusWithinTheTimeOut) {
    // Prefilled with "keep", so the checks below show that a failure leaves these fields
    // untouched.
    HttpExchange exchange{.responseHeaders = "keep", .responseBytes = "keep"};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendHttpRequest(GetParam().request(), exchange), "");
    EXPECT_EQ(exchange.status, GetParam().status);
    EXPECT_EQ(exchange.responseHeaders, "keep");
    EXPECT_EQ(exchange.responseBytes, "keep");
    if (GetParam().cutByTimeOut) {
        // The one-second time-out ended it, not the 30 s default.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
    }
}

// 67108865: one byte past the accepted 64 MiB body.
const std::string kOverBound = std::to_string(64 * 1024 * 1024 + 1);

// Each instance is named after its row's `name`, e.g.
// Rows/WinHttpFailures.EndWithTheirStatusWithinTheTimeOut/NotAUrl.
INSTANTIATE_TEST_SUITE_P(
    Rows, WinHttpFailures,
    testing::Values(
        FailureRow{"NotAUrl", [] { return HttpRequest{.url = "not a url"}; }, kHttpErrorUrl},
        FailureRow{"FtpScheme", [] { return HttpRequest{.url = "ftp://127.0.0.1/x"}; },
                   kHttpErrorUrl},
        FailureRow{"RedirectToFileRefused",
                   [] {
                       // Starts over trusted HTTPS, so the failure comes from the file: redirect
                       // target, not from the connection.
                       return HttpRequest{
                           .url = SecureUrl("localhost", "/test/redirect?to=file:///etc/passwd")};
                   },
                   kHttpErrorUrl},
        FailureRow{"RedirectToFtpRefused",
                   [] { return HttpRequest{.url = PlainUrl("/test/redirect?to=ftp://x/y")}; },
                   kHttpErrorUrl},
        FailureRow{"ConnectionRefused", [] { return HttpRequest{.url = "http://127.0.0.1:1/"}; },
                   kHttpErrorConnect},
        FailureRow{"HeaderLineWithoutName",
                   [] { return HttpRequest{.url = PlainUrl("/test/echo"), .headers = "no colon"}; },
                   kHttpErrorHeaders},
        FailureRow{"UntrustedCertificate",
                   [] {
                       // The server on this port presents a certificate outside the machine's root
                       // store, so the exchange fails at sending.
                       return HttpRequest{.url = "https://localhost:" +
                                                 Environment("TAVRIN_TEST_UNTRUSTED_PORT") + "/"};
                   },
                   kHttpErrorSend},
        FailureRow{"ServerNeverAnswers",
                   [] { return HttpRequest{.url = PlainUrl("/test/stall"), .timeoutSeconds = 1}; },
                   kHttpErrorNoResponse, true},
        FailureRow{
            "BodyStallsAfterHeaders",
            [] { return HttpRequest{.url = PlainUrl("/test/stall-body"), .timeoutSeconds = 1}; },
            kHttpErrorRead, true},
        FailureRow{"BodyBreaksOff", [] { return HttpRequest{.url = PlainUrl("/test/truncated")}; },
                   kHttpErrorRead},
        FailureRow{
            "DeclaredBodyOverBound",
            [] { return HttpRequest{.url = PlainUrl("/test/big-declared?bytes=" + kOverBound)}; },
            kHttpErrorRead},
        FailureRow{
            "StreamedBodyOverBound",
            [] { return HttpRequest{.url = PlainUrl("/test/big-chunked?bytes=" + kOverBound)}; },
            kHttpErrorRead}),
    [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

TEST_F(WinHttpClientTest, FetchEndsAStalledExchangeAtItsTotalTimeOut) {
    FetchExchange exchange;
    const auto start = std::chrono::steady_clock::now();
    // `totalTimeoutSeconds` bounds the whole exchange, and a stalled fetch gives an empty result.
    EXPECT_EQ(FetchUrl({.url = PlainUrl("/test/stall"), .totalTimeoutSeconds = 1}, exchange), "");
    // The total of one second ended it, not the 30 s stall time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
}

}  // namespace
}  // namespace tavrin
