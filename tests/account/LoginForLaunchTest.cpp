// Runs inside a private session bus with its own unlocked keyring
// (tests/support/with-secret-service.sh), against the account service of tests/support.
#include "account/LoginForLaunch.h"

#include "AccountService.h"
#include "account/AccountLogin.h"
#include "account/RememberedPassword.h"
#include "platform/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tavrin {
namespace {

// Points kAuthServer at the test account service and keeps the same address in m_authService.
// RememberPassword then files passwords under the service that LoginForLaunch reads from the
// settings.
class LoginForLaunchTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::Service().Ok());
        ASSERT_TRUE(m_dir.Ok());
        // The service's address as the settings name it: scheme, host and port.
        std::string url = test::Service().server->Url("");
        ASSERT_TRUE(m_settings.WriteSetting(kAuthServer, url).Ok());
        m_authService = url;
    }

    test::TestTempDir m_dir;
    SettingsFile m_settings{m_dir.File("TavrinLauncherConfig.log")};
    SecretStore m_store;
    std::string m_authService;
    // The transport trusts the test service's CA file, so the HTTPS connections to the local
    // service can be accepted.
    HttpTransportOptions m_transport{.trustedCaFile = test::Service().caFile};
};

TEST_F(LoginForLaunchTest, GivenUserAndPassword) {
    LaunchSession session;
    LaunchLoginResult result = LoginForLaunch(
        m_settings, m_store, {.userName = "profile@example.com", .password = "given pw"}, session,
        m_transport);
    EXPECT_TRUE(result.attempted);
    EXPECT_EQ(result.status, kLoginSucceeded);
    EXPECT_EQ(session.Snapshot().playerName, "Steve");
    // The service records the last password it received, which shows that the given password, not
    // a remembered one, was sent.
    EXPECT_EQ(test::Service().Recorded("last-password"), "given pw");
}

TEST_F(LoginForLaunchTest, StoredUserAndRememberedPassword) {
    ASSERT_TRUE(m_settings.WriteSetting(kUser, "profile@example.com").Ok());
    ASSERT_TRUE(
        RememberPassword(m_settings, m_store, m_authService, "profile@example.com", "remembered pw")
            .Ok());
    LaunchSession session;
    // Empty options: the user has to come from the settings file and the password from the secret
    // store.
    LaunchLoginResult result = LoginForLaunch(m_settings, m_store, {}, session, m_transport);
    EXPECT_TRUE(result.attempted);
    EXPECT_EQ(result.status, kLoginSucceeded);
    EXPECT_EQ(test::Service().Recorded("last-password"), "remembered pw");
}

TEST_F(LoginForLaunchTest, ServiceRefusalIsReported) {
    LaunchSession session;
    LaunchLoginResult result =
        LoginForLaunch(m_settings, m_store, {.userName = "forbidden@example.com", .password = "x"},
                       session, m_transport);
    EXPECT_TRUE(result.attempted);
    EXPECT_EQ(result.status, "Invalid credentials. Invalid username or password.");
    // A refused login leaves no access token in the session.
    EXPECT_EQ(session.Snapshot().accessToken, "");
}

TEST_F(LoginForLaunchTest, NothingToLogInWith) {
    LaunchSession session;
    // No user given or stored.
    EXPECT_FALSE(LoginForLaunch(m_settings, m_store, {}, session, m_transport).attempted);
    // A user, but no password given or remembered.
    EXPECT_FALSE(LoginForLaunch(m_settings, m_store, {.userName = "nobody-remembered@example.com"},
                                session, m_transport)
                     .attempted);
    // Neither call attempted a login, so the session still has no player.
    EXPECT_EQ(session.Snapshot().playerName, "");
}

// password is the expected ReadPasswordLine result: std::nullopt only when the stream holds
// nothing at all, and an empty string for an empty line.
struct LineRow {
    const char* name;
    std::string input;
    std::optional<std::string> password;
};

class PasswordLine : public testing::TestWithParam<LineRow> {};

// The rows show that only the first line is returned, with a trailing "\n" or "\r\n" removed. A
// last line without a line end is returned whole.
TEST_P(PasswordLine, FirstLineWithoutItsEnd) {
    std::istringstream in(GetParam().input);
    EXPECT_EQ(ReadPasswordLine(in), GetParam().password);
}

INSTANTIATE_TEST_SUITE_P(Rows, PasswordLine,
                         testing::Values(LineRow{"LineFeed", "pw 1\nrest", "pw 1"},
                                         LineRow{"CarriageReturnLineFeed", "pw\r\n", "pw"},
                                         LineRow{"NoLineEnd", "pw", "pw"},
                                         LineRow{"EmptyLine", "\n", ""},
                                         LineRow{"NothingAtAll", "", std::nullopt}),
                         [](const testing::TestParamInfo<LineRow>& info) {
                             // Each row's name becomes the suffix of its test name.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tavrin
