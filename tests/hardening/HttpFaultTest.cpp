// Servers that misbehave: stalls after the status line, inside the header block and inside
// the body; a body past the bound; broken JSON for the login; a TLS session cut short; a
// redirect to another scheme. Each exchange ends with its own error and leaves the caller's
// records (the exchange record, the login session) as they were.
#include "account/AccountLogin.h"
#include "account/LaunchSession.h"
#include "net/HttpClient.h"
#include "net/SimpleHttpClient.h"
#include "support/TestServer.h"
#include "support/TestTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace tavrin {
namespace {

using test::TestServer;
using test::TestServerOptions;
using test::TestTempDir;

// One plain and one TLS faulty server for the whole suite: starting them is the slow part.
class FaultyServers : public ::testing::Environment {
  public:
    // Runs once before any test of the suite. The plain server is always made; the TLS one is made
    // only when a test certificate and key could be created in dir, so otherwise secure stays null
    // and every TLS row fails its own check for a running server.
    void SetUp() override {
        plain = std::make_unique<TestServer>(TestServerOptions{.script = "faulty_server.py"});
        if (test::CreateTestCertificate(dir, certFile, keyFile)) {
            secure = std::make_unique<TestServer>(TestServerOptions{
                .certFile = certFile, .keyFile = keyFile, .script = "faulty_server.py"});
        }
    }
    // Destroys both servers while dir, which holds the certificate and key files, still exists;
    // the members themselves go only after this.
    void TearDown() override {
        plain.reset();
        secure.reset();
    }
    TestTempDir dir;
    std::string certFile;
    std::string keyFile;
    std::unique_ptr<TestServer> plain;
    std::unique_ptr<TestServer> secure;
};

// Tests reach the shared servers through this pointer; gtest owns the object passed to
// AddGlobalTestEnvironment, so nothing here deletes it.
FaultyServers* servers = nullptr;
// The assignment inside the call sets servers during static initialization, before any test runs;
// registered exists only so that the call is made.
const auto* const registered = ::testing::AddGlobalTestEnvironment(servers = new FaultyServers);

struct ServerFaultRow {
    const char* name;
    const char* path;
    bool secure;
    // Compared with exchange.status after the failed exchange.
    const char* status;  // the error text SendHttpRequest writes
};

class ServerFault : public ::testing::TestWithParam<ServerFaultRow> {
  protected:
    // Every row, plain or TLS, trusts the suite's test certificate, so a TLS row can verify the
    // server and reach the fault under test.
    void SetUp() override {
        const ServerFaultRow& row = GetParam();
        const std::unique_ptr<TestServer>& server = row.secure ? servers->secure : servers->plain;
        ASSERT_TRUE(server && server->Ok()) << "the faulty server did not start";
        url = server->Url(row.path);
        transport.trustedCaFile = servers->certFile;
    }
    std::string url;
    HttpTransportOptions transport;
};

TEST_P(ServerFault, HttpClientEndsWithItsErrorAndKeepsTheRecord) {
    HttpRequest request;
    request.url = url;
    // Two seconds bounds each stall, and the check below allows up to 20 seconds for the whole
    // exchange, so a client that waits out a stalled server without its timeout fails the test.
    request.timeoutSeconds = 2;
    request.transport = transport;
    HttpExchange exchange;
    // The record is filled with marker values first; after the failed send each must be unchanged,
    // so an error must not leave partial cookies, headers, a location or bytes in it. Only status
    // is expected to change.
    exchange.receivedCookies = "kept=1";
    exchange.responseHeaders = "kept headers";
    exchange.location = "kept location";
    exchange.responseBytes = "kept bytes";
    const auto started = std::chrono::steady_clock::now();
    const std::string body = SendHttpRequest(request, exchange);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(body, "");
    EXPECT_EQ(exchange.status, GetParam().status);
    EXPECT_EQ(exchange.receivedCookies, "kept=1");
    EXPECT_EQ(exchange.responseHeaders, "kept headers");
    EXPECT_EQ(exchange.location, "kept location");
    EXPECT_EQ(exchange.responseBytes, "kept bytes");
}

// FetchUrl must return nothing at all on these faults, even for rows like /truncated and
// /stall-mid-body where part of a body did arrive before the fault.
TEST_P(ServerFault, SimpleClientGivesNoBytesRatherThanPartOfThem) {
    FetchRequest request;
    request.url = url;
    request.connectTimeoutSeconds = 2;
    request.totalTimeoutSeconds = 3;
    request.transport = transport;
    FetchExchange exchange;
    EXPECT_EQ(FetchUrl(request, exchange), "");
}

// As the rows show, a stall before the headers are complete gives kHttpErrorNoResponse, a fault
// once the body has begun or a body past the bound gives kHttpErrorRead, and a redirect to ftp or
// file gives kHttpErrorUrl, over plain and TLS alike.
INSTANTIATE_TEST_SUITE_P(
    Servers, ServerFault,
    ::testing::Values(
        ServerFaultRow{"StallAfterStatusLine", "/stall-after-status", false, kHttpErrorNoResponse},
        ServerFaultRow{"StallMidHeader", "/stall-mid-header", false, kHttpErrorNoResponse},
        ServerFaultRow{"StallMidBody", "/stall-mid-body", false, kHttpErrorRead},
        ServerFaultRow{"BodyPastTheBound", "/oversize", false, kHttpErrorRead},
        ServerFaultRow{"ConnectionCutMidBody", "/truncated", false, kHttpErrorRead},
        ServerFaultRow{"TlsSessionCutMidBody", "/truncated", true, kHttpErrorRead},
        ServerFaultRow{"TlsStallMidBody", "/stall-mid-body", true, kHttpErrorRead},
        ServerFaultRow{"RedirectToFtp", "/redirect-ftp", false, kHttpErrorUrl},
        ServerFaultRow{"RedirectToFile", "/redirect-file", true, kHttpErrorUrl}),
    [](const auto& info) { return std::string(info.param.name); });

// The login against a faulty service: the session the player had stays whole, and on a fresh
// session the answer is "登录失败" with the session still empty.
struct LoginFaultRow {
    const char* name;
    const char* path;
    bool secure;
};

class LoginFault : public ::testing::TestWithParam<LoginFaultRow> {
  protected:
    // Without a running server, EXPECT_TRUE records the failure and "no server" is returned
    // instead of kLoginFailed, so the fresh-session test fails as well.
    std::string Login(LaunchSession& session) {
        const LoginFaultRow& row = GetParam();
        const std::unique_ptr<TestServer>& server = row.secure ? servers->secure : servers->plain;
        EXPECT_TRUE(server && server->Ok());
        if (!server || !server->Ok()) {
            return "no server";
        }
        HttpTransportOptions transport;
        transport.trustedCaFile = servers->certFile;
        return AuthenticateAccount("player@example.com", "secret", server->Url(row.path), session,
                                   transport);
    }
};

TEST_P(LoginFault, LeavesTheEarlierSessionWhole) {
    LaunchSession session;
    // The session looks as it would after an earlier successful login; what Login returns is
    // ignored here, only the four fields are checked.
    session.SetProfile("Steve", "1b2c3d", "token-of-the-last-login");
    session.SetUserProperties(R"({"lang":["zh"]})");
    Login(session);
    const LaunchSessionValues after = session.Snapshot();
    EXPECT_EQ(after.playerName, "Steve");
    EXPECT_EQ(after.uuid, "1b2c3d");
    EXPECT_EQ(after.accessToken, "token-of-the-last-login");
    EXPECT_EQ(after.userProperties, R"({"lang":["zh"]})");
}

TEST_P(LoginFault, FailsOnAFreshSessionAndFillsNothing) {
    LaunchSession session;
    // A failed login must return kLoginFailed and leave each field empty, not half filled from a
    // partial answer.
    EXPECT_EQ(Login(session), kLoginFailed);
    const LaunchSessionValues after = session.Snapshot();
    EXPECT_EQ(after.playerName, "");
    EXPECT_EQ(after.uuid, "");
    EXPECT_EQ(after.accessToken, "");
    EXPECT_EQ(after.userProperties, "");
}

INSTANTIATE_TEST_SUITE_P(Servers, LoginFault,
                         ::testing::Values(LoginFaultRow{"InvalidJson", "/invalid-json", false},
                                           LoginFaultRow{"TlsSessionCutMidBody", "/truncated",
                                                         true},
                                           LoginFaultRow{"BodyPastTheBound", "/oversize", false},
                                           LoginFaultRow{"RedirectToFile", "/redirect-file", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
