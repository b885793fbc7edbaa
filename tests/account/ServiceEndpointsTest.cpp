/*
 * Checks how the authentication and session URLs are built from the AuthServer and SessionServer
 * settings. Each row writes both settings into a fresh file, then compares the authenticate URL
 * and the session profile URL for one id. Values are trimmed, empty or blank ones fall back to the
 * default hosts, and trailing slashes are dropped so the path joins with exactly one. A settings
 * file that was never created yields the default hosts too.
 */
#include "account/ServiceEndpoints.h"

#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "support/TestTempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// name is the instance's test name; the two settings are written exactly as given, surrounding
// spaces included.
struct EndpointRow {
    const char* name;
    std::string authSetting;
    std::string sessionSetting;
    std::string authenticateUrl;
    std::string profileUrl;  // for the id 0123abcd
};

class Endpoints : public testing::TestWithParam<EndpointRow> {};

TEST_P(Endpoints, FromSettingsOrDefaults) {
    const EndpointRow& row = GetParam();
    test::TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    SettingsFile settings(dir.File("TavrinLauncherConfig.log"));
    ASSERT_TRUE(settings.WriteSetting(kAuthServer, row.authSetting).Ok());
    ASSERT_TRUE(settings.WriteSetting(kSessionServer, row.sessionSetting).Ok());
    EXPECT_EQ(AuthenticateUrl(settings), row.authenticateUrl);
    EXPECT_EQ(SessionProfileUrl(settings, "0123abcd"), row.profileUrl);
}

// In the last row both slashes of api// go, showing that every trailing slash is removed, not only
// one.
INSTANTIATE_TEST_SUITE_P(
    Rows, Endpoints,
    testing::Values(
        EndpointRow{"EmptyMeansDefaults", "", "", "https://authserver.mojang.com/authenticate",
                    "https://sessionserver.mojang.com/session/minecraft/profile/0123abcd"},
        EndpointRow{"BlanksMeanDefaults", "   ", "\t", "https://authserver.mojang.com/authenticate",
                    "https://sessionserver.mojang.com/session/minecraft/profile/0123abcd"},
        EndpointRow{"OwnHostsTrimmed", " https://auth.example:8443 ", "http://127.0.0.1:5000",
                    "https://auth.example:8443/authenticate",
                    "http://127.0.0.1:5000/session/minecraft/profile/0123abcd"},
        EndpointRow{"TrailingSlashesNotDoubled", "https://auth.example/",
                    "https://session.example/api//", "https://auth.example/authenticate",
                    "https://session.example/api/session/minecraft/profile/0123abcd"}),
    [](const testing::TestParamInfo<EndpointRow>& info) { return std::string(info.param.name); });

// The file is never created, and the host functions give the bare default hosts with no path.
TEST(Endpoints, MissingFileMeansDefaults) {
    test::TestTempDir dir;
    SettingsFile settings(dir.File("absent.log"));
    EXPECT_EQ(AuthServerHost(settings), "https://authserver.mojang.com");
    EXPECT_EQ(SessionServerHost(settings), "https://sessionserver.mojang.com");
}

}  // namespace
}  // namespace tavrin
