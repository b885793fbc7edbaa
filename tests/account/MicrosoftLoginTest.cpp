// The Microsoft login chain against the local fake of the four services
// (tests/support/microsoft_services.py), over HTTP and over HTTPS with the tests' CA.
#include "account/MicrosoftLogin.h"

#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

// The xuid the fake issues in its successful scenario; the granted test compares
// MinecraftSignIn::xuid with it.
constexpr const char* kXuid = "2535400000000042";

// Each test runs against a fake started for that test, once over plain HTTP (parameter false) and
// once over HTTPS (true). The fake logs what it receives into m_dir through --record, and the
// tests read those logs back with Recorded.
class MicrosoftLoginTest : public ::testing::TestWithParam<bool> {
  protected:
    // The order matters: m_dir must exist before its path goes into --record and before the
    // certificate is written there, and options must be complete before the server starts. Any
    // failed ASSERT here ends the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(m_dir.Ok());
        test::TestServerOptions options;
        options.script = "microsoft_services.py";
        options.extraArgs = {"--record", m_dir.Path().string()};
        if (GetParam()) {
            ASSERT_TRUE(test::CreateTestCertificate(m_dir, options.certFile, options.keyFile));
            // The certificate just made also serves as the CA the client trusts; over HTTP
            // m_caFile stays empty.
            m_caFile = options.certFile;
        }
        m_server = std::make_unique<test::TestServer>(options);
        ASSERT_TRUE(m_server->Ok());
    }

    MicrosoftServices Services(const std::string& clientId) const {
        MicrosoftServices services;
        const std::string root = m_server->Url("");
        // The first four hosts all point at the one fake's root, so the services differ only by
        // path, as requests.log shows; the fifth entry is left brace-initialised.
        services.hosts = {root, root, root, root, {}};
        services.clientId = clientId;
        services.transport.trustedCaFile = m_caFile;
        return services;
    }

    std::string Recorded(const std::string& name) const {
        // If the fake never wrote the file, the stream does not open, nothing is copied and the
        // result is an empty string, which some tests compare against.
        std::ifstream in(m_dir.File(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Device code, polling and the rest of the chain for the scenario `clientId`.
    Result<MinecraftSignIn> WholeLogin(const std::string& clientId) {
        const MicrosoftServices services = Services(clientId);
        auto code = RequestDeviceCode(services);
        // Each stage hands back the first error unchanged, so the ending tests see the text of the
        // stage that failed.
        if (!code) {
            return code.GetError();
        }
        // A fresh LoginCancel that nothing cancels, so polling goes on until the fake grants or
        // ends the login.
        LoginCancel cancel;
        auto tokens = PollDeviceCode(services, code.Value(), cancel);
        if (!tokens) {
            return tokens.GetError();
        }
        // 1000 stands in for the current time and makes expiresAt exact: the granted test expects
        // 1000 + 86400.
        return SignInToMinecraft(services, tokens.Value().accessToken, 1000);
    }

    // Declared in this order, m_server is destroyed before m_dir.
    test::TestTempDir m_dir;
    std::string m_caFile;
    std::unique_ptr<test::TestServer> m_server;
};

TEST_P(MicrosoftLoginTest, PendingThenGrantedGivesThePlayerTheTokenAndTheXuid) {
    auto signIn = WholeLogin("ok");
    ASSERT_TRUE(signIn.Ok()) << signIn.GetError().Describe();
    EXPECT_EQ(signIn.Value().playerName, "MsPlayer");
    EXPECT_EQ(signIn.Value().uuid, "4d1a9b7e2f3c4a5b8c6d7e8f9a0b1c2d");
    EXPECT_EQ(signIn.Value().xuid, kXuid);
    EXPECT_EQ(signIn.Value().expiresAt, 1000 + 86400);
    EXPECT_FALSE(signIn.Value().accessToken.empty());
    // The pending answer (HTTP 400) was polled through, then the chain in its order.
    EXPECT_EQ(Recorded("requests.log"),
              "POST /consumers/oauth2/v2.0/devicecode\n"
              "POST /consumers/oauth2/v2.0/token\n"
              "POST /consumers/oauth2/v2.0/token\n"
              "POST /user/authenticate\n"
              "POST /xsts/authorize\n"
              "POST /authentication/login_with_xbox\n"
              "GET /minecraft/profile\n");
    // The device_code grant is sent form-encoded, so the grant type's colons appear as %3A,
    // followed by the client id and the device code.
    EXPECT_NE(Recorded("token-bodies.log")
                  .find("grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&client_"
                        "id=ok&device_code=device~ok~0"),
              std::string::npos)
        << Recorded("token-bodies.log");
}

// Every test of the fixture runs twice, named with the suffix http or https.
INSTANTIATE_TEST_SUITE_P(Transports, MicrosoftLoginTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "https" : "http"; });

// Reuses the fixture, so each test still gets its own fake and log directory, but runs over HTTP
// only.
class MicrosoftLoginEndings : public MicrosoftLoginTest {};

// clientId picks the fake's scenario; says is the exact text Describe must give for it.
struct EndingRow {
    const char* clientId;
    std::string says;
};

TEST_P(MicrosoftLoginEndings, EachEndingSaysWhatHappened) {
    // All rows run in one test against one fake, so requests.log collects every row's requests.
    // This is why the entitlements check after the loop searches the log rather than comparing it.
    const std::vector<EndingRow> rows = {
        {"declined", kDeviceLoginDeclinedText},
        {"expired", kDeviceLoginExpiredText},
        {"xsts-2148916233", XboxErrorText(2148916233ULL)},
        {"xsts-2148916235", XboxErrorText(2148916235ULL)},
        {"xsts-2148916236", XboxErrorText(2148916236ULL)},
        {"xsts-2148916237", XboxErrorText(2148916237ULL)},
        {"xsts-2148916238", XboxErrorText(2148916238ULL)},
        {"noprofile-owned", kNoPlayerNameText},
        {"noprofile-unowned", kOwnsNoGameText},
        {"mc403", kMinecraftAppNotAllowedText},
    };
    for (const EndingRow& row : rows) {
        auto signIn = WholeLogin(row.clientId);
        // A row that signs in stops the test here, naming its client id.
        ASSERT_FALSE(signIn.Ok()) << row.clientId;
        EXPECT_EQ(signIn.GetError().Describe(), row.says) << row.clientId;
    }
    // The profile's 404 asked the entitlements, to tell the two cases apart.
    EXPECT_NE(Recorded("requests.log").find("GET /entitlements/mcstore\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Http, MicrosoftLoginEndings, ::testing::Values(false),
                         [](const auto&) { return "http"; });

class MicrosoftPolling : public MicrosoftLoginTest {};

TEST_P(MicrosoftPolling, SlowDownAddsFiveSecondsBetweenPolls) {
    auto signIn = WholeLogin("slow");
    ASSERT_TRUE(signIn.Ok()) << signIn.GetError().Describe();
    // Reads the first two times from token-times.log, one per token request; the bound of 5.9
    // rather than 6 leaves a tenth of a second for timing slack.
    std::istringstream times(Recorded("token-times.log"));
    double first = 0;
    double second = 0;
    ASSERT_TRUE(times >> first >> second) << Recorded("token-times.log");
    // The code's interval is 1 s; after slow_down it is 6 s.
    EXPECT_GE(second - first, 5.9);
}

TEST_P(MicrosoftPolling, ACancelledLoginStopsBeforeTheNextPoll) {
    const MicrosoftServices services = Services("ok");
    auto code = RequestDeviceCode(services);
    ASSERT_TRUE(code.Ok());
    LoginCancel cancel;
    // Cancelled before the first poll, so PollDeviceCode must give up without a single token
    // request, and token-bodies.log stays empty.
    cancel.Cancel();
    auto tokens = PollDeviceCode(services, code.Value(), cancel);
    ASSERT_FALSE(tokens.Ok());
    EXPECT_EQ(tokens.GetError().Describe(), kLoginCancelledText);
    EXPECT_EQ(Recorded("token-bodies.log"), "");
}

TEST_P(MicrosoftPolling, RefreshRotatesAndARevokedTokenIsRefused) {
    // Starts true, so the check after a successful refresh shows the call cleared it.
    bool refused = true;
    auto tokens = RefreshMicrosoftTokens(Services("ok"), "refresh~ok~4", &refused);
    ASSERT_TRUE(tokens.Ok()) << tokens.GetError().Describe();
    EXPECT_FALSE(refused);
    // A successful refresh hands back a new refresh token, refresh~ok~5 for refresh~ok~4.
    EXPECT_EQ(tokens.Value().refreshToken, "refresh~ok~5");
    // The refresh request also carries the scope, its space encoded as %20.
    EXPECT_NE(Recorded("token-bodies.log")
                  .find("grant_type=refresh_token&client_id=ok&refresh_token=refresh~ok~4&scope="
                        "XboxLive.signin%20offline_access"),
              std::string::npos)
        << Recorded("token-bodies.log");

    auto revoked = RefreshMicrosoftTokens(Services("revoked"), "refresh~revoked~1", &refused);
    ASSERT_FALSE(revoked.Ok());
    // The same flag now comes back true, together with the refusal's own text.
    EXPECT_TRUE(refused);
    EXPECT_EQ(revoked.GetError().Describe(), kRefreshRefusedText);
}

TEST_P(MicrosoftPolling, WithoutAClientIdNothingIsAsked) {
    // An empty client id fails before any request is sent, so requests.log stays empty or is never
    // written.
    auto code = RequestDeviceCode(Services(""));
    ASSERT_FALSE(code.Ok());
    EXPECT_EQ(code.GetError().Describe(), kNoMicrosoftClientIdText);
    EXPECT_EQ(Recorded("requests.log"), "");
}

INSTANTIATE_TEST_SUITE_P(Http, MicrosoftPolling, ::testing::Values(false),
                         [](const auto&) { return "http"; });

}  // namespace
}  // namespace tavrin
