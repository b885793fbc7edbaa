/*
 * Drives SendHttpRequest end to end against the shared local servers and checks both its returned
 * text and what it writes into the HttpExchange. Most tests call the plain server's /test/echo
 * route, which answers with the request line, the headers and the body it received, and read that
 * answer back through the EchoedRequest helpers. Parameterised suites cover header defaults, the
 * verb chosen by the method number, body decoding and failures, and each row supplies its own test
 * name. A few tests reuse one exchange for a second call to show which fields that call
 * overwrites.
 */
#include "net/HttpClient.h"

#include "EchoedRequest.h"
#include "LocalServers.h"
#include "common/Text.h"
#include "support/FreePort.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavrin {
namespace {

using test::CountHeader;
using test::EchoedBody;
using test::EchoedHeaderLines;
using test::HasLine;
using test::TestServer;

// One plain and one TLS server for the whole program; each test makes its own exchanges.
class HttpClientTest : public test::LocalServersTest {};

// An error status is not a failure: its body comes back as the result, responseBytes holds the
// same bytes, and status joins the code and the reason phrase from the status line.
TEST_F(HttpClientTest, ErrorStatusReturnsItsBodyAndReasonPhrase) {
    HttpExchange exchange;
    std::string result =
        SendHttpRequest({.url = test::Servers().Plain().Url("/test/status403")}, exchange);
    EXPECT_EQ(result, "{\"error\":\"forbidden\",\"detail\":\"not allowed\"}");
    EXPECT_EQ(exchange.responseBytes, result);
    EXPECT_EQ(exchange.status, "403 Forbidden");
    // responseHeaders keeps the raw block from the status line through the blank line that ends
    // it.
    EXPECT_TRUE(StartsWith(exchange.responseHeaders, "HTTP/1.1 403 Forbidden\r\n"));
    EXPECT_TRUE(EndsWith(exchange.responseHeaders, "\r\n\r\n"));

    // The reason phrase is copied as the server wrote it rather than derived from the code, so an
    // unusual code like 299 keeps its custom text.
    SendHttpRequest({.url = test::Servers().Plain().Url("/test/reason")}, exchange);
    EXPECT_EQ(exchange.status, "299 Custom Reason Here");
}

TEST_F(HttpClientTest, GetSendsDefaultHeadersAndNothingElse) {
    HttpExchange exchange;
    std::string echo =
        SendHttpRequest({.url = test::Servers().Plain().Url("/test/echo?q=1")}, exchange);
    ASSERT_EQ(exchange.status, "200 OK");
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET /test/echo?q=1");
    // The default lines are compared by exact text, so changing any default value fails this test.
    EXPECT_TRUE(HasLine(
        lines,
        "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"));
    EXPECT_TRUE(HasLine(lines, "Accept: text/html, application/xhtml+xml, */*"));
    EXPECT_TRUE(HasLine(lines, "Accept-Encoding: gbk, GB2312"));
    EXPECT_TRUE(HasLine(lines, "Accept-Language: zh-cn"));
    EXPECT_TRUE(HasLine(lines, "Cache-Control: no-cache"));
    // A plain GET with no body, cookies or caller headers sends no Content-Type, Cookie or Expect
    // line at all.
    EXPECT_EQ(CountHeader(lines, "Content-Type"), 0);
    EXPECT_EQ(CountHeader(lines, "Cookie"), 0);
    EXPECT_EQ(CountHeader(lines, "Expect"), 0);
    // The echo has its header end and nothing after it, so EchoedBody gives "".
    EXPECT_EQ(EchoedBody(echo), "");
}

// One row of the header rule table: method, the caller's raw header block and cookie string go in;
// present lists exact lines and counts lists per-name totals the server must see. name becomes the
// test name, so it must be a valid and unique gtest name.
struct HeaderRow {
    const char* name;
    int method;
    std::string headers;
    std::string cookies;
    std::vector<std::string> present;                 // lines the server must see
    std::vector<std::pair<std::string, int>> counts;  // header name, how often it must arrive
};

class HttpHeaderRules : public HttpClientTest, public testing::WithParamInterface<HeaderRow> {};

TEST_P(HttpHeaderRules, ServerSeesExpectedLines) {
    const HeaderRow& row = GetParam();
    HttpExchange exchange;
    // Every row sends the body "k=v", so the GET row shows that a body alone does not add a
    // Content-Type.
    std::string echo = SendHttpRequest({.url = test::Servers().Plain().Url("/test/echo"),
                                        .method = row.method,
                                        .body = "k=v",
                                        .cookies = row.cookies,
                                        .headers = row.headers},
                                       exchange);
    ASSERT_EQ(exchange.status, "200 OK");
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    for (const std::string& line : row.present) {
        EXPECT_TRUE(HasLine(lines, line)) << line << "\n" << echo;
    }
    for (const auto& [name, count] : row.counts) {
        EXPECT_EQ(CountHeader(lines, name), count) << name << "\n" << echo;
    }
}

// Each row pins one rule. A caller's Content-Type, in any letter case and with or without a blank
// after the colon, replaces the form type a POST otherwise gets. A caller's User-Agent replaces
// the default only when written with a blank after the colon, so "User-Agent:X" yields two
// User-Agent lines. A caller's Accept replaces the default one. The cookie string travels as one
// Cookie line unless the caller's headers already carry one, which then wins.
INSTANTIATE_TEST_SUITE_P(
    Rows, HttpHeaderRules,
    testing::Values(
        HeaderRow{"PostKeepsCallersJsonType",
                  kHttpPost,
                  "Content-Type:application/json",
                  "",
                  {"Content-Type: application/json"},
                  {{"Content-Type", 1}}},
        HeaderRow{"PostWithoutTypeGetsFormType",
                  kHttpPost,
                  "",
                  "",
                  {"Content-Type: application/x-www-form-urlencoded"},
                  {{"Content-Type", 1}}},
        HeaderRow{"PostLowerCaseTypeCounts",
                  kHttpPost,
                  "content-type: text/xml",
                  "",
                  {"Content-Type: text/xml"},
                  {{"Content-Type", 1}}},
        HeaderRow{"GetWithBodyAddsNoType", kHttpGet, "", "", {}, {{"Content-Type", 0}}},
        HeaderRow{"LowerCaseUserAgentSuppressesDefault",
                  kHttpGet,
                  "user-agent: X",
                  "",
                  {"user-agent: X"},
                  {{"User-Agent", 1}}},
        HeaderRow{
            "UserAgentWithoutBlankDoesNotSuppress",
            kHttpGet,
            "User-Agent:X",
            "",
            {"User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)"},
            {{"User-Agent", 2}}},
        HeaderRow{"CallerLinesKeptInOrderBeforeDefaults",
                  kHttpGet,
                  "X-One: 1\r\nAccept: application/json",
                  "",
                  {"X-One: 1", "Accept: application/json"},
                  {{"Accept", 1}}},
        HeaderRow{"CookiesTravelAsOneLine",
                  kHttpGet,
                  "",
                  "a=0; c=3",
                  {"Cookie: a=0; c=3"},
                  {{"Cookie", 1}}},
        HeaderRow{"CallersCookieLineWins",
                  kHttpGet,
                  "Cookie: x=1",
                  "a=0",
                  {"Cookie: x=1"},
                  {{"Cookie", 1}}}),
    [](const testing::TestParamInfo<HeaderRow>& info) { return std::string(info.param.name); });

// Maps a method number to the verb expected at the start of the request line.
struct MethodRow {
    const char* name;
    int method;
    std::string verb;
};

class HttpMethods : public HttpClientTest, public testing::WithParamInterface<MethodRow> {};

TEST_P(HttpMethods, NumberChoosesVerbAndBodyTravelsUnchanged) {
    const MethodRow& row = GetParam();
    // The body mixes quotes, backslashes, a control byte and multibyte UTF-8 text, and must reach
    // the server byte for byte whatever the verb.
    const std::string body = std::string("{\"p\":\"q\\\"\\\\\"}\x01\xff", 14) + "启动";
    HttpExchange exchange;
    std::string echo = SendHttpRequest(
        {.url = test::Servers().Plain().Url("/test/echo"), .method = row.method, .body = body},
        exchange);
    ASSERT_EQ(exchange.status, "200 OK");
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], row.verb + " /test/echo");
    EXPECT_EQ(EchoedBody(echo), body);
}

// Numbers outside the listed verbs fall back to GET, shown here by 8 above the range and -1 below
// it.
INSTANTIATE_TEST_SUITE_P(
    Rows, HttpMethods,
    testing::Values(MethodRow{"Get", 0, "GET"}, MethodRow{"Post", 1, "POST"},
                    MethodRow{"Put", 3, "PUT"}, MethodRow{"Options", 4, "OPTIONS"},
                    MethodRow{"Delete", 5, "DELETE"}, MethodRow{"Trace", 6, "TRACE"},
                    MethodRow{"AboveRangeIsGet", 8, "GET"}, MethodRow{"NegativeIsGet", -1, "GET"}),
    [](const testing::TestParamInfo<MethodRow>& info) { return std::string(info.param.name); });

// HEAD returns an empty result even for an error status, while status and the response headers,
// including the declared Content-Length, are still filled in.
TEST_F(HttpClientTest, HeadHasStatusAndHeadersButNoBody) {
    HttpExchange exchange;
    std::string result = SendHttpRequest(
        {.url = test::Servers().Plain().Url("/test/status403"), .method = kHttpHead}, exchange);
    EXPECT_EQ(result, "");
    EXPECT_EQ(exchange.status, "403 Forbidden");
    EXPECT_NE(exchange.responseHeaders.find("Content-Length: "), std::string::npos);
}

TEST_F(HttpClientTest, SetCookieLinesBecomeReceivedCookies) {
    HttpExchange exchange;
    // exchange.cookies is input here; with no cookies in the request the call leaves it exactly as
    // it was.
    exchange.cookies = "untouched";
    SendHttpRequest({.url = test::Servers().Plain().Url("/test/cookies")}, exchange);
    // The answer's Set-Cookie pairs are joined with "; " into receivedCookies.
    EXPECT_EQ(exchange.receivedCookies, "a=1; b=2");
    EXPECT_EQ(exchange.cookies, "untouched");

    // receivedCookies is overwritten on every call, so an answer without Set-Cookie lines clears
    // it to "".
    exchange.receivedCookies = "left over";
    SendHttpRequest({.url = test::Servers().Plain().Url("/test/echo")}, exchange);
    EXPECT_EQ(exchange.receivedCookies, "");
}

TEST_F(HttpClientTest, SentCookiesMergeWithReceivedOnes) {
    HttpExchange exchange;
    SendHttpRequest(
        {.url = test::Servers().Plain().Url("/test/cookies-merge"), .cookies = "a=0; c=3"},
        exchange);
    // Merging starts from the sent cookies and applies the answer: sent a=0 is replaced by
    // received a=1, c=3 survives, and b, received as b=deleted, is dropped, giving "a=1; c=3" in
    // both fields.
    EXPECT_EQ(exchange.receivedCookies, "a=1; c=3");
    EXPECT_EQ(exchange.cookies, "a=1; c=3");

    HttpExchange unmerged;
    SendHttpRequest({.url = test::Servers().Plain().Url("/test/cookies-merge"),
                     .cookies = "a=0; c=3",
                     .mergeCookies = false},
                    unmerged);
    // With mergeCookies false, receivedCookies holds the server's raw pairs and cookies is not
    // filled.
    EXPECT_EQ(unmerged.receivedCookies, "a=1; b=deleted");
    EXPECT_EQ(unmerged.cookies, "");
}

struct BodyRow {
    const char* name;
    std::string path;
    // expectedText is the decoded result; expectedBytes is the undecoded body that responseBytes
    // must hold.
    std::string expectedText;   // the result
    std::string expectedBytes;  // responseBytes
};

class HttpBodyText : public HttpClientTest, public testing::WithParamInterface<BodyRow> {};

// Only a charset named in a meta tag inside the body steers decoding to UTF-8; a body without one,
// or naming a charset the client does not know, comes back unchanged.
TEST_P(HttpBodyText, DecodedByMetaCharsetOnly) {
    const BodyRow& row = GetParam();
    HttpExchange exchange;
    std::string result = SendHttpRequest({.url = test::Servers().Plain().Url(row.path)}, exchange);
    ASSERT_EQ(exchange.status, "200 OK");
    EXPECT_EQ(result, row.expectedText);
    EXPECT_EQ(exchange.responseBytes, row.expectedBytes);
}

// Shared start of the GB2312 page; its ASCII part is the same before and after decoding, so both
// expectations begin with it.
const std::string kGbPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=gb2312\"></head><body>";

// In the last row the result stops at the NUL byte, giving "abc", while responseBytes keeps all 7
// bytes, NUL included.
INSTANTIATE_TEST_SUITE_P(
    Rows, HttpBodyText,
    testing::Values(
        // 你好，世界 in GB2312 bytes, decoded into UTF-8.
        BodyRow{"Gb2312MetaIsDecoded", "/test/gb2312", kGbPage + "你好，世界</body></html>",
                kGbPage + "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7</body></html>"},
        BodyRow{"Utf8MetaIsDecoded", "/test/utf8",
                "<html><head><META CHARSET=UTF-8></head><body>启动器</body></html>",
                "<html><head><META CHARSET=UTF-8></head><body>启动器</body></html>"},
        // {"名字":"值"} in GBK: no meta tag, so the bytes come back as they are.
        BodyRow{"JsonWithoutMetaIsByteForByte", "/test/json-gbk",
                "{\"\xC3\xFB\xD7\xD6\":\"\xD6\xB5\"}", "{\"\xC3\xFB\xD7\xD6\":\"\xD6\xB5\"}"},
        BodyRow{"UnknownCharsetKeepsBytes", "/test/unknown-charset",
                "<meta charset=\"x-no-such-charset\"><p>\xc4\xe3\xff</p>",
                "<meta charset=\"x-no-such-charset\"><p>\xc4\xe3\xff</p>"},
        BodyRow{"TextEndsAtFirstNul", "/test/nul", "abc", std::string("abc\0def", 7)}),
    [](const testing::TestParamInfo<BodyRow>& info) { return std::string(info.param.name); });

// Following a redirect replaces everything with the final answer: status and responseHeaders come
// only from the 200, with no trace of the 302, and location stays empty.
TEST_F(HttpClientTest, RedirectFollowedUnlessSwitchedOff) {
    HttpExchange followed;
    std::string echo = SendHttpRequest(
        {.url = test::Servers().Plain().Url("/test/redirect?to=/test/echo")}, followed);
    EXPECT_EQ(followed.status, "200 OK");
    EXPECT_TRUE(StartsWith(echo, "GET /test/echo\r\n"));
    EXPECT_TRUE(StartsWith(followed.responseHeaders, "HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(followed.responseHeaders.find("302"), std::string::npos);
    EXPECT_EQ(followed.location, "");

    // With noRedirect the 302's own body is returned and its Location target is reported in
    // location.
    HttpExchange stopped;
    std::string moved = SendHttpRequest(
        {.url = test::Servers().Plain().Url("/test/redirect?to=/test/echo"), .noRedirect = true},
        stopped);
    EXPECT_EQ(moved, "moved");
    EXPECT_EQ(stopped.status, "302 Found");
    EXPECT_EQ(stopped.location, "/test/echo");
}

// Verification must succeed both by IP address and by the localhost name, trusting only the test
// certificate's CA file.
TEST_F(HttpClientTest, HttpsWithTrustedCertificateByAddressAndName) {
    for (const std::string& url :
         {Secure().Url("/test/echo"), Secure().LocalhostUrl("/test/echo")}) {
        HttpExchange exchange;
        std::string echo = SendHttpRequest({.url = url,
                                            .method = kHttpPost,
                                            .body = "x",
                                            .transport = {.trustedCaFile = CaFile()}},
                                           exchange);
        EXPECT_EQ(exchange.status, "200 OK") << url;
        EXPECT_TRUE(StartsWith(echo, "POST /test/echo\r\n")) << url;
    }
}

TEST_F(HttpClientTest, BasicAuthenticationNeedsBothParts) {
    // "u:p" in Base64.
    std::string url = test::Servers().Plain().Url("/test/auth?expect=Basic%20dTpw");
    HttpExchange both;
    EXPECT_EQ(SendHttpRequest({.url = url, .serverUserName = "u", .serverPassword = "p"}, both),
              "welcome");
    EXPECT_EQ(both.status, "200 OK");

    // A user name without a password sends no credentials, so the server answers 401.
    HttpExchange userOnly;
    SendHttpRequest({.url = url, .serverUserName = "u"}, userOnly);
    EXPECT_EQ(userOnly.status, "401 Unauthorized");
}

TEST_F(HttpClientTest, NamedProxyCarriesRequestAndItsCredentials) {
    HttpExchange exchange;
    // The .invalid name cannot resolve, so a 200 shows the request went to the named proxy, here
    // the plain echo server.
    std::string echo =
        SendHttpRequest({.url = "http://tavrin.invalid/some/path?x=1",
                         .proxy = "127.0.0.1:" + std::to_string(test::Servers().Plain().Port()),
                         .proxyUserName = "pu",
                         .proxyPassword = "pp"},
                        exchange);
    EXPECT_EQ(exchange.status, "200 OK");
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    ASSERT_FALSE(lines.empty());
    // Through a proxy the request line carries the absolute URL rather than just the path.
    EXPECT_EQ(lines[0], "GET http://tavrin.invalid/some/path?x=1");
    // The Basic value is built from the proxy user name and password together.
    EXPECT_TRUE(HasLine(lines, "Proxy-Authorization: Basic cHU6cHA="));

    // Without its password the proxy user name is not sent at all.
    HttpExchange userOnly;
    lines = EchoedHeaderLines(
        SendHttpRequest({.url = "http://tavrin.invalid/other",
                         .proxy = "127.0.0.1:" + std::to_string(test::Servers().Plain().Port()),
                         .proxyUserName = "pu"},
                        userOnly));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET http://tavrin.invalid/other");
    EXPECT_EQ(CountHeader(lines, "Proxy-Authorization"), 0);
}

TEST_F(HttpClientTest, ProxyEnvironmentIsIgnored) {
    // A proxy named only by the environment must not be used: the request goes direct.
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    HttpExchange exchange;
    std::string echo =
        SendHttpRequest({.url = test::Servers().Plain().Url("/test/echo")}, exchange);
    // Removed right after the call so later tests in the same program run without the variable.
    unsetenv("http_proxy");
    EXPECT_EQ(exchange.status, "200 OK");
    EXPECT_TRUE(StartsWith(echo, "GET /test/echo\r\n"));
}

// 64 MiB, 67108864 bytes, is the largest body accepted; the failure rows send one byte more.
TEST_F(HttpClientTest, BodyAtTheBoundIsAccepted) {
    HttpExchange exchange;
    std::string url =
        test::Servers().Plain().Url("/test/big-declared?bytes=" + std::to_string(64 * 1024 * 1024));
    std::string result = SendHttpRequest({.url = url}, exchange);
    EXPECT_EQ(exchange.status, "200 OK");
    EXPECT_EQ(exchange.responseBytes.size(), 64u * 1024u * 1024u);
    EXPECT_EQ(result.size(), 64u * 1024u * 1024u);
}

// Failures: the result is empty, `status` holds the error text and nothing else is written.
struct FailureRow {
    const char* name;
    // Built from the shared servers only when the test runs, so ports and the CA file are looked
    // up after the servers have started.
    std::function<HttpRequest(test::LocalServers& servers)> request;
    std::string status;
};

class HttpFailures : public HttpClientTest, public testing::WithParamInterface<FailureRow> {};

TEST_P(HttpFailures, OnlyStatusIsWritten) {
    const FailureRow& row = GetParam();
    // Every output field starts as "keep" and status as "", so the checks prove a failure writes
    // status and nothing else.
    HttpExchange exchange{.status = "",
                          .receivedCookies = "keep",
                          .responseHeaders = "keep",
                          .location = "keep",
                          .responseBytes = "keep",
                          .cookies = "keep"};
    std::string result = SendHttpRequest(row.request(test::Servers()), exchange);
    EXPECT_EQ(result, "");
    EXPECT_EQ(exchange.status, row.status);
    EXPECT_EQ(exchange.receivedCookies, "keep");
    EXPECT_EQ(exchange.responseHeaders, "keep");
    EXPECT_EQ(exchange.location, "keep");
    EXPECT_EQ(exchange.responseBytes, "keep");
    EXPECT_EQ(exchange.cookies, "keep");
}

// 67108865: one byte over the bound accepted in BodyAtTheBoundIsAccepted.
const std::string kOverBound = std::to_string(64 * 1024 * 1024 + 1);

INSTANTIATE_TEST_SUITE_P(
    Rows, HttpFailures,
    testing::Values(
        FailureRow{"EmptyUrl", [](test::LocalServers&) { return HttpRequest{}; }, kHttpErrorUrl},
        FailureRow{"NotAUrl", [](test::LocalServers&) { return HttpRequest{.url = "not a url"}; },
                   kHttpErrorUrl},
        FailureRow{"FileScheme",
                   [](test::LocalServers&) { return HttpRequest{.url = "file:///etc/passwd"}; },
                   kHttpErrorUrl},
        FailureRow{"FtpScheme",
                   [](test::LocalServers& servers) {
                       // An ftp URL is refused as a URL error even though a server listens on that
                       // port.
                       return HttpRequest{.url = "ftp://127.0.0.1:" +
                                                 std::to_string(servers.Plain().Port()) + "/x"};
                   },
                   kHttpErrorUrl},
        FailureRow{"HttpsRedirectToFileRefused",
                   [](test::LocalServers& servers) {
                       // The redirect target has a file scheme; following it from HTTPS is refused
                       // with the URL error instead of being read.
                       return HttpRequest{
                           .url = servers.Secure().Url("/test/redirect?to=file:///etc/passwd"),
                           .transport = {.trustedCaFile = servers.CaFile()}};
                   },
                   kHttpErrorUrl},
        FailureRow{"ConnectionRefused",
                   [](test::LocalServers&) {
                       // A port from test::UnusedLocalPort, expected to have no listener, so the
                       // connect step fails.
                       return HttpRequest{.url = "http://127.0.0.1:" +
                                                 std::to_string(test::UnusedLocalPort()) + "/"};
                   },
                   kHttpErrorConnect},
        FailureRow{"HeaderLineWithoutName",
                   [](test::LocalServers& servers) {
                       // A caller header line with no colon has no name and is rejected with the
                       // header error.
                       return HttpRequest{.url = servers.Plain().Url("/test/echo"),
                                          .headers = "no colon here"};
                   },
                   kHttpErrorHeaders},
        FailureRow{"LineBreakInCookies",
                   [](test::LocalServers& servers) {
                       // A line break in the cookie string would start a new header line, so the
                       // client refuses it with the header error.
                       return HttpRequest{.url = servers.Plain().Url("/test/echo"),
                                          .cookies = "a=1\r\nX-Injected: 1"};
                   },
                   kHttpErrorHeaders},
        FailureRow{"UntrustedCertificate",
                   [](test::LocalServers& servers) {
                       // Without trustedCaFile the test certificate is not trusted, which is
                       // reported as the send error.
                       return HttpRequest{.url = servers.Secure().Url("/test/echo")};
                   },
                   kHttpErrorSend},
        FailureRow{"ServerNeverAnswers",
                   [](test::LocalServers& servers) {
                       // A one-second timeout keeps the test short; no answer arriving in time is
                       // reported as no response.
                       return HttpRequest{.url = servers.Plain().Url("/test/stall"),
                                          .timeoutSeconds = 1};
                   },
                   kHttpErrorNoResponse},
        FailureRow{"BodyStallsAfterHeaders",
                   [](test::LocalServers& servers) {
                       // Here the headers arrive and then the body stalls, which is a read error
                       // rather than no response.
                       return HttpRequest{.url = servers.Plain().Url("/test/stall-body"),
                                          .timeoutSeconds = 1};
                   },
                   kHttpErrorRead},
        FailureRow{"BodyBreaksOff",
                   [](test::LocalServers& servers) {
                       return HttpRequest{.url = servers.Plain().Url("/test/truncated")};
                   },
                   kHttpErrorRead},
        FailureRow{"DeclaredBodyOverBound",
                   [](test::LocalServers& servers) {
                       // A declared length over the bound fails as a read error, and
                       // responseHeaders still stays untouched.
                       return HttpRequest{
                           .url = servers.Plain().Url("/test/big-declared?bytes=" + kOverBound)};
                   },
                   kHttpErrorRead},
        FailureRow{"StreamedBodyOverBound",
                   [](test::LocalServers& servers) {
                       // A chunked body is cut off at the same bound while it streams in.
                       return HttpRequest{
                           .url = servers.Plain().Url("/test/big-chunked?bytes=" + kOverBound)};
                   },
                   kHttpErrorRead}),
    [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
