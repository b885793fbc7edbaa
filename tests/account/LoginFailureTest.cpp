// The login a launch depends on: a failure leaves no identity in the session, also after an
// earlier good login, so no launch goes on as nobody or as the earlier player.
#include "account/LoginForLaunch.h"

#include "AccountService.h"
#include "account/AccountLogin.h"
#include "support/FreePort.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

struct FailureRow {
    const char* name;
    bool goodLoginFirst;
    const char* user;
    bool unreachable;  // a port nobody listens on instead of the account service
    const char* status;
};

class LoginFailureTest : public testing::TestWithParam<FailureRow> {
  protected:
    void SetUp() override { ASSERT_TRUE(test::Service().Ok()); }

    static std::string Login(const std::string& user, bool unreachable, LaunchSession& session) {
        const std::string url =
            unreachable
                ? "https://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/authenticate"
                : test::Service().server->Url("/authenticate");
        return AuthenticateForLaunch(user, "pw", url, session,
                                     {.trustedCaFile = test::Service().caFile});
    }
};

TEST_P(LoginFailureTest, GivesTheStatusAndClearsTheIdentity) {
    const FailureRow& row = GetParam();
    LaunchSession session;
    if (row.goodLoginFirst) {
        ASSERT_EQ(Login("profile@example.com", false, session), kLoginSucceeded);
        ASSERT_EQ(session.Snapshot().playerName, "Steve");
    }
    EXPECT_EQ(Login(row.user, row.unreachable, session), row.status);
    const LaunchSessionValues values = session.Snapshot();
    EXPECT_EQ(values.playerName, "");
    EXPECT_EQ(values.uuid, "");
    EXPECT_EQ(values.accessToken, "");
    EXPECT_EQ(values.userProperties, "");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LoginFailureTest,
    testing::Values(
        FailureRow{"unreachable", false, "profile@example.com", true, kLoginFailed},
        FailureRow{"refused_403_with_error_message", false, "forbidden@example.com", false,
                   "Invalid credentials. Invalid username or password."},
        FailureRow{"broken_json", false, "html@example.com", false, kLoginFailed},
        FailureRow{"unknown_error", false, "other@example.com", false, kLoginUnknownError},
        FailureRow{"good_then_refused", true, "forbidden@example.com", false,
                   "Invalid credentials. Invalid username or password."},
        FailureRow{"good_then_unreachable", true, "profile@example.com", true, kLoginFailed},
        // An answer without a profile fails although it carries a token.
        FailureRow{"good_then_no_profile", true, "noprofile@example.com", false, kLoginFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoginForLaunchResultTest, SucceedsOnlyWithTheSuccessStatus) {
    EXPECT_TRUE((LaunchLoginResult{.attempted = true, .status = kLoginSucceeded}).Succeeded());
    EXPECT_FALSE((LaunchLoginResult{.attempted = true, .status = kLoginFailed}).Succeeded());
    EXPECT_FALSE((LaunchLoginResult{.attempted = false, .status = ""}).Succeeded());
}

}  // namespace
}  // namespace tavrin
