/*
 * Checks FetchUrl against the same shared local servers, looking at the request the echo route saw
 * and at what the FetchExchange reports. FetchUrl has its own defaults: it sends a Referer equal
 * to the URL, takes raw bytes in bodyBytes ahead of the text body, and treats cookies as optional,
 * so leaving them unset keeps exchange.cookies without a value. Parameterised rows cover the
 * User-Agent choice, body handling and failures, where every failure yields an empty result.
 */
#include "net/SimpleHttpClient.h"

#include "EchoedRequest.h"
#include "LocalServers.h"
#include "common/Text.h"
#include "support/FreePort.h"

#include <gtest/gtest.h>

#include <fstream>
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

class FetchUrlTest : public test::LocalServersTest {};

TEST_F(FetchUrlTest, PlainGetSendsDefaultsAndNoBody) {
    std::string url = test::Servers().Plain().Url("/test/echo?a=B");
    FetchExchange exchange;
    std::string echo = FetchUrl({.url = url}, exchange);
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET /test/echo?a=B");
    EXPECT_TRUE(HasLine(lines, "Accept: */*"));
    EXPECT_TRUE(HasLine(lines, "Referer: " + url));
    EXPECT_TRUE(HasLine(lines, "Accept-Language: zh-cn"));
    EXPECT_TRUE(HasLine(lines, "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"));
    EXPECT_EQ(CountHeader(lines, "Content-Type"), 0);
    EXPECT_EQ(CountHeader(lines, "Cookie"), 0);
    EXPECT_EQ(CountHeader(lines, "Content-Length"), 0);
    EXPECT_EQ(EchoedBody(echo), "");
    // exchange.headers records the default header block FetchUrl built, joined by CRLF; the
    // User-Agent line is not part of it.
    EXPECT_EQ(exchange.headers, "Accept: */*\r\nReferer: " + url + "\r\nAccept-Language: zh-cn");
    EXPECT_TRUE(StartsWith(exchange.responseHeaders, "HTTP/1.1 200 OK\r\n"));
    // No cookies were passed, so cookies stays without a value rather than becoming "".
    EXPECT_FALSE(exchange.cookies.has_value());
}

struct AgentRow {
    const char* name;
    std::string headers;
    std::string agent;
};

class FetchUserAgent : public FetchUrlTest, public testing::WithParamInterface<AgentRow> {};

TEST_P(FetchUserAgent, CallersAgentWins) {
    FetchExchange exchange;
    std::string echo =
        FetchUrl({.url = test::Servers().Plain().Url("/test/echo"), .headers = GetParam().headers},
                 exchange);
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    // The caller's agent replaces the default in any letter case, so exactly one User-Agent line
    // arrives.
    ASSERT_EQ(CountHeader(lines, "User-Agent"), 1) << echo;
    for (const std::string& line : lines) {
        if (StartsWith(line, "User-Agent:", true)) {
            // 11 is the length of "User-Agent:", so the substring is the value; trimming removes
            // the blanks a caller may add, so "   Lower/2  " gives "Lower/2".
            EXPECT_EQ(TrimBlanks(line.substr(11)), GetParam().agent);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FetchUserAgent,
    testing::Values(AgentRow{"ExactCase", "User-Agent: Tavrin/1.9", "Tavrin/1.9"},
                    AgentRow{"AnyCaseAndBlanks", "X-A: 1\r\nuser-agent:   Lower/2  ", "Lower/2"},
                    AgentRow{"NoCallerAgent", "X-A: 1",
                             "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"}),
    [](const testing::TestParamInfo<AgentRow>& info) { return std::string(info.param.name); });

struct BodyRow {
    const char* name;
    int method;
    std::string body;
    // When non-empty, bodyBytes is sent instead of body; sent is what the server must receive and
    // contentType the single Content-Type line expected.
    std::string bodyBytes;
    std::string sent;         // body the server must see
    std::string contentType;  // the one Content-Type line expected, or "" for none
};

class FetchBody : public FetchUrlTest, public testing::WithParamInterface<BodyRow> {};

TEST_P(FetchBody, BytesPrecedeTextAndGetSendsNothing) {
    const BodyRow& row = GetParam();
    FetchExchange exchange;
    std::string echo = FetchUrl({.url = test::Servers().Plain().Url("/test/echo"),
                                 .method = row.method,
                                 .body = row.body,
                                 .bodyBytes = row.bodyBytes},
                                exchange);
    std::vector<std::string> lines = EchoedHeaderLines(echo);
    EXPECT_EQ(EchoedBody(echo), row.sent);
    if (row.contentType.empty()) {
        EXPECT_EQ(CountHeader(lines, "Content-Type"), 0) << echo;
    } else {
        EXPECT_EQ(CountHeader(lines, "Content-Type"), 1) << echo;
        EXPECT_TRUE(HasLine(lines, "Content-Type: " + row.contentType)) << echo;
    }
}

// POST gets the form Content-Type whether text or bytes are sent, PUT gets none, and GET sends
// neither body even when both are set.
INSTANTIATE_TEST_SUITE_P(
    Rows, FetchBody,
    testing::Values(BodyRow{"PostText", kHttpPost, "a=1&b=2", "", "a=1&b=2",
                            "application/x-www-form-urlencoded"},
                    BodyRow{"PostBytesWin", kHttpPost, "ignored", std::string("\0\x01\xff", 3),
                            std::string("\0\x01\xff", 3), "application/x-www-form-urlencoded"},
                    BodyRow{"PutWithoutType", kHttpPut, "put body", "", "put body", ""},
                    BodyRow{"GetSendsNoBody", kHttpGet, "never sent", "bytes neither", "", ""}),
    [](const testing::TestParamInfo<BodyRow>& info) { return std::string(info.param.name); });

TEST_F(FetchUrlTest, CookiesMergeOnlyWhenPassed) {
    FetchExchange notPassed;
    EXPECT_EQ(FetchUrl({.url = test::Servers().Plain().Url("/test/cookies")}, notPassed), "ok");
    EXPECT_EQ(notPassed.receivedCookies, "a=1; b=2");
    EXPECT_FALSE(notPassed.cookies.has_value());

    // An empty but passed cookie string still asks for merging, so cookies becomes the received
    // pairs.
    FetchExchange passedEmpty;
    FetchUrl({.url = test::Servers().Plain().Url("/test/cookies"), .cookies = ""}, passedEmpty);
    EXPECT_EQ(passedEmpty.receivedCookies, "a=1; b=2");
    EXPECT_EQ(passedEmpty.cookies, "a=1; b=2");

    FetchExchange merged;
    std::string echo = FetchUrl(
        {.url = test::Servers().Plain().Url("/test/cookies-merge"), .cookies = "a=0; c=3"}, merged);
    // Sent a=0 is replaced by received a=1, c=3 stays, and the deleted b is dropped.
    EXPECT_EQ(merged.receivedCookies, "a=1; c=3");
    EXPECT_EQ(merged.cookies, "a=1; c=3");
}

TEST_F(FetchUrlTest, CookieLinesAsTheCallerWroteThem) {
    FetchExchange plain;
    std::vector<std::string> lines = EchoedHeaderLines(
        FetchUrl({.url = test::Servers().Plain().Url("/test/echo"), .cookies = "a=0; c=3"}, plain));
    EXPECT_TRUE(HasLine(lines, "Cookie: a=0; c=3"));

    // A cookie string already starting with "Cookie:" is sent as that line without a second
    // prefix, so only one Cookie line arrives.
    FetchExchange ownLine;
    lines = EchoedHeaderLines(FetchUrl(
        {.url = test::Servers().Plain().Url("/test/echo"), .cookies = "Cookie: z=9"}, ownLine));
    EXPECT_TRUE(HasLine(lines, "Cookie: z=9"));
    EXPECT_EQ(CountHeader(lines, "Cookie"), 1);
}

TEST_F(FetchUrlTest, RedirectFollowedUnlessSwitchedOff) {
    FetchExchange followed;
    EXPECT_EQ(
        FetchUrl({.url = test::Servers().Plain().Url("/test/redirect?to=/profile")}, followed),
        "{\"id\":\"abc\"}");

    FetchExchange stopped;
    EXPECT_EQ(FetchUrl({.url = test::Servers().Plain().Url("/test/redirect?to=/profile"),
                        .noRedirect = true},
                       stopped),
              "moved");
    // FetchExchange shows the stopped redirect's target only in the raw response headers.
    EXPECT_NE(stopped.responseHeaders.find("\r\nLocation: /profile\r\n"), std::string::npos);
}

TEST_F(FetchUrlTest, ServesFilesAndFixedRoutes) {
    FetchExchange exchange;
    // The file holds NUL bytes, so equality shows binary bodies come back whole.
    EXPECT_EQ(FetchUrl({.url = test::Servers().Plain().Url("/skins/steve.png")}, exchange),
              test::kSteveSkin);
    EXPECT_EQ(FetchUrl({.url = test::Servers().Plain().Url("/profile")}, exchange),
              "{\"id\":\"abc\"}");
    // An error status still returns its body.
    EXPECT_EQ(FetchUrl({.url = test::Servers().Plain().Url("/skins/../../etc/passwd")}, exchange),
              "not found");
}

TEST_F(FetchUrlTest, HttpsWithTrustedCertificate) {
    FetchExchange exchange;
    std::string echo = FetchUrl(
        {.url = Secure().LocalhostUrl("/test/echo"), .transport = {.trustedCaFile = CaFile()}},
        exchange);
    EXPECT_TRUE(StartsWith(echo, "GET /test/echo\r\n"));
}

struct FailureRow {
    const char* name;
    // Each row builds its request only when the test runs, after the servers are up.
    std::function<FetchRequest(test::LocalServers& servers)> request;
};

class FetchFailures : public FetchUrlTest, public testing::WithParamInterface<FailureRow> {};

// Every failure, whatever its cause, returns an empty string; the exchange fields are not checked
// here.
TEST_P(FetchFailures, GiveEmptyBytes) {
    FetchExchange exchange;
    EXPECT_EQ(FetchUrl(GetParam().request(test::Servers()), exchange), "");
}

// One byte over the 64 MiB bound.
const std::string kOverBound = std::to_string(64 * 1024 * 1024 + 1);

INSTANTIATE_TEST_SUITE_P(
    Rows, FetchFailures,
    testing::Values(
        FailureRow{"EmptyUrl", [](test::LocalServers&) { return FetchRequest{}; }},
        FailureRow{"ConnectionRefused",
                   [](test::LocalServers&) {
                       return FetchRequest{.url = "http://127.0.0.1:" +
                                                  std::to_string(test::UnusedLocalPort()) + "/"};
                   }},
        FailureRow{"UntrustedCertificate",
                   [](test::LocalServers& servers) {
                       return FetchRequest{.url = servers.Secure().Url("/test/echo")};
                   }},
        FailureRow{"HttpsRedirectToFile",
                   [](test::LocalServers& servers) {
                       // The file-scheme redirect target is not followed from HTTPS.
                       return FetchRequest{
                           .url = servers.Secure().Url("/test/redirect?to=file:///etc/passwd"),
                           .transport = {.trustedCaFile = servers.CaFile()}};
                   }},
        FailureRow{"BodyBreaksOff",
                   [](test::LocalServers& servers) {
                       return FetchRequest{.url = servers.Plain().Url("/test/truncated")};
                   }},
        FailureRow{"StreamedBodyOverBound",
                   [](test::LocalServers& servers) {
                       return FetchRequest{
                           .url = servers.Plain().Url("/test/big-chunked?bytes=" + kOverBound)};
                   }},
        FailureRow{"ServerNeverAnswers",
                   [](test::LocalServers& servers) {
                       // totalTimeoutSeconds of 1 bounds the wait on a server that never answers.
                       return FetchRequest{.url = servers.Plain().Url("/test/stall"),
                                           .totalTimeoutSeconds = 1};
                   }}),
    [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
