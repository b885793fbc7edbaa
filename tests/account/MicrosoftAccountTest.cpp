// The Microsoft account's tokens in a real secret store (gnome-keyring in a private session
// bus, tests/support/with-secret-service.sh) against the local fake of the four services.
#include "account/MicrosoftAccount.h"

#include "platform/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace tavrin {
namespace {

// Runs the fake services script with a record directory the tests read back. Every test starts and
// ends with no stored Microsoft account; TearDown ignores the result of the removal. showCode
// counts each device code shown and keeps the last user code, so the tests can tell whether a
// device login ran.
class MicrosoftAccountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.Ok());
        // The fake writes requests.log and token-bodies.log under record, so the directory is made
        // before the server starts.
        std::filesystem::create_directories(m_dir.Path() / "record");
        test::TestServerOptions options;
        options.script = "microsoft_services.py";
        options.extraArgs = {"--record", m_dir.File("record")};
        m_server = std::make_unique<test::TestServer>(options);
        ASSERT_TRUE(m_server->Ok());
        ASSERT_TRUE(ForgetMicrosoftAccount(m_store).Ok());
        m_options.showCode = [this](const DeviceCode& code) {
            ++m_codesShown;
            m_lastCode = code.userCode;
        };
    }

    void TearDown() override { static_cast<void>(ForgetMicrosoftAccount(m_store)); }

    // The settings: every host at the fake, the scenario as the client id.
    void UseScenario(const std::string& clientId) {
        const std::string root = m_server->Url("");
        for (const char* key :
             {kMicrosoftLoginServer, kXboxUserServer, kXboxXstsServer, kMinecraftServicesServer}) {
            ASSERT_TRUE(m_settings.WriteSetting(key, root).Ok());
        }
        ASSERT_TRUE(m_settings.WriteSetting(kMicrosoftClientId, clientId).Ok());
    }

    std::string Text(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Requests() const { return Text(m_dir.File("record/requests.log")); }
    // Overlapping matches count too, because the search restarts one byte past each hit. For
    // example, "aa" in "aaa" counts 2.
    int Count(const std::string& line) const {
        const std::string all = Requests();
        int count = 0;
        for (std::size_t at = all.find(line); at != std::string::npos;
             at = all.find(line, at + 1)) {
            ++count;
        }
        return count;
    }
    // Gives an empty string both when the lookup fails and when no entry exists, so tests can
    // compare with "" either way.
    std::string StoredRefresh() {
        auto secret = m_store.Lookup(kMicrosoftSecretService, kMicrosoftRefreshEntry);
        return secret && secret.Value() ? *secret.Value() : std::string();
    }

    test::TestTempDir m_dir;
    std::unique_ptr<test::TestServer> m_server;
    SettingsFile m_settings{m_dir.File("TavrinLauncherConfig.log")};
    SecretStore m_store;
    MicrosoftLoginOptions m_options;
    int m_codesShown = 0;
    std::string m_lastCode;
};

// The first launch runs one device login and stores the refresh token. The second reuses the
// stored Minecraft session: the request log stays byte for byte the same and no code is shown.
TEST_F(MicrosoftAccountTest, TheFirstLaunchLogsInAndALaunchWithinTheLifetimeAsksNothing) {
    UseScenario("ok");
    auto first = MicrosoftSessionForLaunch(m_settings, m_store, m_options);
    ASSERT_TRUE(first.Ok()) << first.GetError().Describe();
    EXPECT_EQ(m_codesShown, 1);
    EXPECT_EQ(m_lastCode, "ABCD-0000");
    EXPECT_EQ(first.Value().playerName, "MsPlayer");
    EXPECT_NE(StoredRefresh().find("refresh~ok~1"), std::string::npos);
    const std::string before = Requests();

    auto second = MicrosoftSessionForLaunch(m_settings, m_store, m_options);
    ASSERT_TRUE(second.Ok()) << second.GetError().Describe();
    EXPECT_EQ(second.Value().accessToken, first.Value().accessToken);
    EXPECT_EQ(second.Value().xuid, "2535400000000042");
    EXPECT_EQ(Requests(), before);  // not one request
    EXPECT_EQ(m_codesShown, 1);

    // No token ever reaches the settings file.
    const std::string settings = Text(m_settings.Path());
    // Searches the settings file for the fake's token prefixes and for the exact access token from
    // the first launch.
    for (const char* piece : {"refresh~", "msa~", first.Value().accessToken.c_str()}) {
        EXPECT_EQ(settings.find(piece), std::string::npos) << piece;
    }
}

// In the "short" scenario, the token is refreshed with refresh~short~1 instead of a new device
// login. The answer's rotated refresh~short~2 replaces the stored one, and the stored Minecraft
// session holds the new access token.
TEST_F(MicrosoftAccountTest, ATokenNearItsExpiryIsRefreshedAndTheRotatedRefreshTokenStored) {
    UseScenario("short");  // the Minecraft token lives a minute
    auto first = MicrosoftSessionForLaunch(m_settings, m_store, m_options);
    ASSERT_TRUE(first.Ok()) << first.GetError().Describe();
    EXPECT_NE(StoredRefresh().find("refresh~short~1"), std::string::npos);

    auto second = MicrosoftSessionForLaunch(m_settings, m_store, m_options);
    ASSERT_TRUE(second.Ok()) << second.GetError().Describe();
    EXPECT_EQ(m_codesShown, 1);  // no second device login
    // Over both launches, only the first login asked for a device code.
    EXPECT_EQ(Count("POST /consumers/oauth2/v2.0/devicecode\n"), 1);
    EXPECT_NE(Text(m_dir.File("record/token-bodies.log")).find("refresh_token=refresh~short~1"),
              std::string::npos);
    EXPECT_NE(StoredRefresh().find("refresh~short~2"), std::string::npos) << StoredRefresh();
    EXPECT_NE(second.Value().accessToken, first.Value().accessToken);
    auto stored = StoredMinecraftSession(m_store);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accessToken, second.Value().accessToken);
}

// In the "revoked" scenario, the service refuses each stored refresh token.
TEST_F(MicrosoftAccountTest, ARevokedRefreshTokenAsksForTheDeviceLoginAgain) {
    UseScenario("revoked");
    ASSERT_TRUE(MicrosoftSessionForLaunch(m_settings, m_store, m_options).Ok());

    // Without a way to show a code the launch stops, and the useless tokens are gone.
    MicrosoftLoginOptions silent;
    // MicrosoftLoginOptions with no showCode cannot run a device login, so the refused refresh
    // ends the launch.
    auto refused = MicrosoftSessionForLaunch(m_settings, m_store, silent);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.GetError().Describe(), kRefreshRefusedText);
    EXPECT_EQ(StoredRefresh(), "");
    EXPECT_FALSE(StoredMinecraftSession(m_store));

    // With one, the device login runs again.
    ASSERT_TRUE(MicrosoftSessionForLaunch(m_settings, m_store, m_options).Ok());
    auto again = MicrosoftSessionForLaunch(m_settings, m_store, m_options);
    ASSERT_TRUE(again.Ok()) << again.GetError().Describe();
    // Three codes: the first login, the call after the refusal, and "again", whose refresh is
    // refused once more and falls back to a device login.
    EXPECT_EQ(m_codesShown, 3);
}

// The stored refresh token was issued under client id "short". After switching to "ok", the launch
// does a fresh device login, and no token request body ever carries a refresh_token.
TEST_F(MicrosoftAccountTest, ARefreshTokenOfAnotherApplicationIsNeverSent) {
    UseScenario("short");
    ASSERT_TRUE(MicrosoftSessionForLaunch(m_settings, m_store, m_options).Ok());
    UseScenario("ok");
    ASSERT_TRUE(MicrosoftSessionForLaunch(m_settings, m_store, m_options).Ok());
    EXPECT_EQ(m_codesShown, 2);
    EXPECT_EQ(Text(m_dir.File("record/token-bodies.log")).find("refresh_token="),
              std::string::npos);
}

// After ForgetMicrosoftAccount nothing is stored, so a launch that cannot show a code fails.
TEST_F(MicrosoftAccountTest, ForgettingRemovesEveryToken) {
    UseScenario("ok");
    ASSERT_TRUE(MicrosoftSessionForLaunch(m_settings, m_store, m_options).Ok());
    ASSERT_TRUE(ForgetMicrosoftAccount(m_store).Ok());
    EXPECT_EQ(StoredRefresh(), "");
    EXPECT_FALSE(StoredMinecraftSession(m_store));
    MicrosoftLoginOptions silent;
    EXPECT_FALSE(MicrosoftSessionForLaunch(m_settings, m_store, silent).Ok());
}

// The fake's address gives one warning per host, four in all. A file: URL in kXboxXstsServer is
// refused by a message that names the setting, before any request. An empty settings file falls
// back to the default hosts without warnings.
TEST_F(MicrosoftAccountTest, HostsMustBeWebAddressesAndPlainHttpIsNamed) {
    UseScenario("ok");
    auto hosts = ReadMicrosoftHosts(m_settings);
    ASSERT_TRUE(hosts.Ok());
    EXPECT_EQ(hosts.Value().warnings.size(), 4u);
    ASSERT_TRUE(m_settings.WriteSetting(kXboxXstsServer, "file:///etc").Ok());
    auto refused = MicrosoftSessionForLaunch(m_settings, m_store, m_options);
    ASSERT_FALSE(refused.Ok());
    EXPECT_NE(refused.GetError().Describe().find("XboxXstsServer"), std::string::npos);
    // The refusal came before any request reached the fake.
    EXPECT_EQ(Requests(), "");

    SettingsFile empty(m_dir.File("empty.log"));
    auto official = ReadMicrosoftHosts(empty);
    ASSERT_TRUE(official.Ok());
    EXPECT_EQ(official.Value().login, kDefaultMicrosoftLoginServer);
    EXPECT_EQ(official.Value().services, kDefaultMinecraftServicesServer);
    EXPECT_TRUE(official.Value().warnings.empty());
}

// Runs in a process whose session bus leads nowhere: the player still plays, the tokens stay
// in memory only, and the answer says so.
TEST(MicrosoftAccountWithoutSecretService, TheLoginStillPlaysButKeepsNothing) {
    test::TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    test::TestServerOptions options;
    options.script = "microsoft_services.py";
    // Here the fake records straight into the temporary directory.
    options.extraArgs = {"--record", dir.Path().string()};
    test::TestServer server(options);
    ASSERT_TRUE(server.Ok());
    SettingsFile settings(dir.File("TavrinLauncherConfig.log"));
    for (const char* key :
         {kMicrosoftLoginServer, kXboxUserServer, kXboxXstsServer, kMinecraftServicesServer}) {
        ASSERT_TRUE(settings.WriteSetting(key, server.Url("")).Ok());
    }
    ASSERT_TRUE(settings.WriteSetting(kMicrosoftClientId, "ok").Ok());
    // The session bus leads nowhere in this process, so this store cannot keep anything.
    SecretStore store;
    MicrosoftLoginOptions loginOptions;
    int shown = 0;
    loginOptions.showCode = [&shown](const DeviceCode&) { ++shown; };
    auto signIn = MicrosoftSessionForLaunch(settings, store, loginOptions);
    ASSERT_TRUE(signIn.Ok()) << signIn.GetError().Describe();
    EXPECT_EQ(signIn.Value().playerName, "MsPlayer");
    // notKept carries the notice that the next launch will have to log in again.
    EXPECT_NE(signIn.Value().notKept.find("下次启动需要重新登录"), std::string::npos);
    // Nothing was kept, so the next launch logs in again.
    ASSERT_TRUE(MicrosoftSessionForLaunch(settings, store, loginOptions).Ok());
    // Two codes shown: each launch ran its own device login.
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace tavrin
