/*
 * Drives AuthenticateAccount against the local HTTPS account service and checks three things: the
 * exact request body, the status text each kind of answer gives, and which answers change the
 * LaunchSession record. The fixture fails every test when the service is not running with a
 * certificate. Login adds the test CA to the trust, while the tests that call AuthenticateAccount
 * directly pass no extra trust. The service writes the last request into files that Recorded reads
 * back.
 */
#include "account/AccountLogin.h"

#include "AccountService.h"
#include "support/FreePort.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tavrin {
namespace {

class AccountLoginTest : public testing::Test {
  protected:
    // Ok also requires the server to be secure, so no test here runs over plain HTTP.
    void SetUp() override { ASSERT_TRUE(test::Service().Ok()); }

    static std::string Login(std::string_view user, std::string_view password,
                             LaunchSession& session) {
        return AuthenticateAccount(user, password, test::Service().server->Url("/authenticate"),
                                   session, {.trustedCaFile = test::Service().caFile});
    }
};

TEST_F(AccountLoginTest, BodyIsCompactJsonInMemberOrder) {
    LaunchSession session;
    Login("player1", "abcdefgh", session);
    // Compared byte for byte: no spaces, members in this order, and requestUser sent as the string
    // "true" rather than a boolean.
    EXPECT_EQ(test::Service().Recorded("last-body"),
              "{\"agent\":{\"name\":\"Minecraft\",\"version\":\"1\"},\"username\":\"player1\","
              "\"password\":\"abcdefgh\",\"requestUser\":\"true\"}");
    EXPECT_EQ(test::Service().Recorded("last-content-type"), "application/json");
}

TEST_F(AccountLoginTest, PasswordWithQuoteAndBackslashArrivesUnchanged) {
    LaunchSession session;
    const std::string password = "pa\"ss\\wo rd/密码";
    Login("player1", password, session);
    // The password the service decoded must equal the original bytes, including the quote,
    // backslash, space, slash and non-ASCII characters.
    EXPECT_EQ(test::Service().Recorded("last-password"), password);
    // The check stops before the slash and the non-ASCII characters, which JSON allows to be
    // written in more than one way.
    EXPECT_NE(test::Service().Recorded("last-body").find("\"password\":\"pa\\\"ss\\\\wo rd"),
              std::string::npos);
}

struct AnswerRow {
    const char* name;
    std::string user;
    std::string status;
    LaunchSessionValues session;  // what a fresh record holds afterwards
};

class LoginAnswers : public AccountLoginTest, public testing::WithParamInterface<AnswerRow> {};

TEST_P(LoginAnswers, StatusAndRecord) {
    const AnswerRow& row = GetParam();
    LaunchSession session;
    EXPECT_EQ(Login(row.user, "secret", session), row.status);
    LaunchSessionValues values = session.Snapshot();
    EXPECT_EQ(values.playerName, row.session.playerName);
    EXPECT_EQ(values.uuid, row.session.uuid);
    EXPECT_EQ(values.accessToken, row.session.accessToken);
    EXPECT_EQ(values.userProperties, row.session.userProperties);
}

// The last lambda names each instance after its row. An error answer with a message expects that
// message passed through, and any other error expects the unknown-error text. An HTML page, a
// closed connection or a missing profile each expect kLoginFailed. Every failing row expects an
// empty record.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoginAnswers,
    testing::Values(
        AnswerRow{"ProfileAndProperties",
                  "profile@example.com",
                  kLoginSucceeded,
                  {"Steve", "0123456789abcdef0123456789abcdef", "token-1",
                   "{\"preferredLanguage\":[\"zh_CN\"]}"}},
        AnswerRow{"EmptyPropertiesLeaveThemAlone",
                  "noproperties@example.com",
                  kLoginSucceeded,
                  {"Alex", "fedcba9876543210fedcba9876543210", "token-2", ""}},
        AnswerRow{"NoSelectedProfile", "noprofile@example.com", kLoginFailed, {}},
        AnswerRow{"ForbiddenGivesServiceMessage",
                  "forbidden@example.com",
                  "Invalid credentials. Invalid username or password.",
                  {}},
        AnswerRow{
            "IllegalArgumentGivesServiceMessage", "illegal@example.com", "credentials is null", {}},
        AnswerRow{"OtherErrorGivesUnknownText", "other@example.com", kLoginUnknownError, {}},
        AnswerRow{"ErrorWinsOverProfile", "errorwithprofile@example.com", "账号已被封禁", {}},
        AnswerRow{"HtmlPageIsNoLogin", "html@example.com", kLoginFailed, {}},
        AnswerRow{"ClosedWithoutAnswer", "silent@example.com", kLoginFailed, {}}),
    [](const testing::TestParamInfo<AnswerRow>& info) { return std::string(info.param.name); });

TEST_F(AccountLoginTest, RecordOutlivesLaterFailures) {
    LaunchSession session;
    ASSERT_EQ(Login("profile@example.com", "secret", session), kLoginSucceeded);
    const LaunchSessionValues first = session.Snapshot();

    // No profile in the answer: the earlier login's values stay and still count as success.
    EXPECT_EQ(Login("noprofile@example.com", "secret", session), kLoginSucceeded);
    EXPECT_EQ(session.Snapshot().accessToken, first.accessToken);
    EXPECT_EQ(Login("forbidden@example.com", "secret", session),
              "Invalid credentials. Invalid username or password.");
    EXPECT_EQ(session.Snapshot().playerName, first.playerName);

    // Unreachable service: nothing changes either.
    std::string refused =
        "https://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/authenticate";
    // Nothing listens on that port, yet the earlier record still makes the status a success.
    EXPECT_EQ(AuthenticateAccount("profile@example.com", "secret", refused, session),
              kLoginSucceeded);
    EXPECT_EQ(session.Snapshot().uuid, first.uuid);

    // A new profile replaces name, id and token; an empty property list keeps the old one.
    EXPECT_EQ(Login("noproperties@example.com", "secret", session), kLoginSucceeded);
    LaunchSessionValues now = session.Snapshot();
    EXPECT_EQ(now.playerName, "Alex");
    EXPECT_EQ(now.accessToken, "token-2");
    EXPECT_EQ(now.userProperties, first.userProperties);
}

TEST_F(AccountLoginTest, UnreachableOrUntrustedServiceOnFreshRecord) {
    LaunchSession refused;
    std::string url =
        "https://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/authenticate";
    // On a fresh record, the same refused connection is a failure.
    EXPECT_EQ(AuthenticateAccount("profile@example.com", "secret", url, refused), kLoginFailed);
    EXPECT_EQ(refused.Snapshot().playerName, "");

    // Certificate checks stay on: without trusting the test certificate there is no login.
    LaunchSession untrusted;
    // No trustedCaFile is passed here, so the test certificate is rejected.
    EXPECT_EQ(AuthenticateAccount("profile@example.com", "secret",
                                  test::Service().server->Url("/authenticate"), untrusted),
              kLoginFailed);
    EXPECT_EQ(untrusted.Snapshot().accessToken, "");
}

TEST(AccountLogin, DefaultEndpoint) {
    // Pins the built-in authentication address.
    EXPECT_EQ(DefaultAuthenticateUrl(), "https://authserver.mojang.com/authenticate");
}

}  // namespace
}  // namespace tavrin
