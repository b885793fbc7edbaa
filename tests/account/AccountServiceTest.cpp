// A third-party account service found from the address the player types, the character
// choice of its login, and what the settings remember of both; against the local service of
// tests/support (yggdrasil_service.py).
#include "account/AccountLogin.h"
#include "account/AccountService.h"
#include "account/CharacterLogin.h"
#include "account/ServiceEndpoints.h"
#include "account/ServiceLogin.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// The service over plain HTTP, and once more over HTTPS with a certificate the tests trust.
struct YggdrasilService {
    // Keeps the record folder and certificate for the whole test program. Both servers write into
    // the same record folder.
    test::TestTempDir dir;
    std::string caFile;
    std::unique_ptr<test::TestServer> plain;
    std::unique_ptr<test::TestServer> secure;

    YggdrasilService() {
        fs::create_directories(dir.Path() / "record");
        test::TestServerOptions options;
        options.script = "yggdrasil_service.py";
        options.extraArgs = {"--record", dir.File("record")};
        // The plain server always starts. The secure one starts only when a test certificate could
        // be made, so secure may stay null.
        plain = std::make_unique<test::TestServer>(options);
        if (test::CreateTestCertificate(dir, caFile, options.keyFile)) {
            options.certFile = caFile;
            secure = std::make_unique<test::TestServer>(options);
        }
    }

    // Gives an empty string when the service has not written that record, because nothing can be
    // copied from an unopened file.
    std::string Recorded(const std::string& name) const {
        std::ifstream in(dir.File("record/" + name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // GET requests the service has answered so far (both servers together).
    std::size_t Gets() const {
        const std::string paths = Recorded("get-paths");
        // One line per answered GET, so counting newlines counts requests. Tests compare counts
        // taken before and after a call.
        return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), '\n'));
    }
};

// The function-local static starts the servers on first use and keeps them for the rest of the
// test program.
YggdrasilService& Service() {
    static YggdrasilService service;
    return service;
}

TEST(ServiceAddress, NoSchemeMeansHttps) {
    EXPECT_EQ(NormaliseServiceAddress("  skins.example.com "), "https://skins.example.com");
    EXPECT_EQ(NormaliseServiceAddress("http://skins.example.com/api"),
              "http://skins.example.com/api");
    EXPECT_EQ(NormaliseServiceAddress("HTTPS://Skins.example.com"), "HTTPS://Skins.example.com");
    EXPECT_EQ(NormaliseServiceAddress(""), "");
}

struct ReferenceCase {
    const char* name;
    const char* base;
    const char* reference;
    const char* resolved;
};

class UrlReferences : public testing::TestWithParam<ReferenceCase> {};

TEST_P(UrlReferences, ReadAgainstTheAnsweringAddress) {
    EXPECT_EQ(ResolveUrlReference(GetParam().base, GetParam().reference), GetParam().resolved);
}

INSTANTIATE_TEST_SUITE_P(
    Locations, UrlReferences,
    testing::Values(ReferenceCase{"absolute_elsewhere", "https://a.com/x", "https://b.org/api/",
                                  "https://b.org/api/"},
                    ReferenceCase{"scheme_relative", "https://a.com/x", "//b.org/api",
                                  "https://b.org/api"},
                    ReferenceCase{"root_relative", "https://a.com/x/y?q=1", "/api/yggdrasil",
                                  "https://a.com/api/yggdrasil"},
                    ReferenceCase{"path_relative", "https://a.com/site/index.html", "api/",
                                  "https://a.com/site/api/"},
                    ReferenceCase{"path_relative_from_bare_host", "https://a.com:8443",
                                  "api/yggdrasil", "https://a.com:8443/api/yggdrasil"},
                    ReferenceCase{"query_of_base_dropped", "https://a.com/dir/?x=/y", "api",
                                  "https://a.com/dir/api"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DiscoveryCase {
    const char* name;
    const char* path;  // typed: the plain service's address + this
    const char* root;  // expected root: the plain service's address + this; null: an error
    const char* serverName;
    bool nonEmailLogin;
    std::size_t gets;  // requests made: the typed address, a redirect, the root once
};

class ServiceDiscovery : public testing::TestWithParam<DiscoveryCase> {};

TEST_P(ServiceDiscovery, FollowsTheApiLocationOnce) {
    const DiscoveryCase& row = GetParam();
    ASSERT_TRUE(Service().plain->Ok());
    // Counted before the call, so only this discovery's requests are compared. When the count is
    // off, the recorded paths are printed.
    const std::size_t getsBefore = Service().Gets();
    Result<AccountServiceInfo> found = DiscoverAccountService(Service().plain->Url(row.path));
    EXPECT_EQ(Service().Gets() - getsBefore, row.gets) << Service().Recorded("get-paths");
    // A null root marks rows where discovery must fail with a non-empty message.
    if (row.root == nullptr) {
        ASSERT_FALSE(found.Ok());
        EXPECT_FALSE(found.GetError().message.empty());
        return;
    }
    ASSERT_TRUE(found.Ok()) << found.GetError().Describe();
    EXPECT_EQ(found.Value().apiRoot, Service().plain->Url(row.root));
    EXPECT_EQ(found.Value().serverName, row.serverName);
    EXPECT_EQ(found.Value().nonEmailLogin, row.nonEmailLogin);
    // The metadata returned must be the service's JSON, which contains skinDomains.
    EXPECT_NE(found.Value().metadata.find("\"skinDomains\""), std::string::npos);
}

// gets is 1 when the typed address is already the root or a page has no service, 2 when its answer
// names the root elsewhere, and 3 when a redirect comes first.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ServiceDiscovery,
    testing::Values(
        DiscoveryCase{"no_path_relative_location", "", "/api/yggdrasil", "测试皮肤站", true, 2},
        DiscoveryCase{"absolute_location_elsewhere", "/site/absolute", "/mail/api", "Mail Skins",
                      false, 2},
        DiscoveryCase{"already_the_root", "/mail/api/", "/mail/api", "Mail Skins", false, 1},
        DiscoveryCase{"root_with_metadata_features", "/api/yggdrasil", "/api/yggdrasil",
                      "测试皮肤站", true, 1},
        // The root's own header names yet another root: it is not followed.
        DiscoveryCase{"root_naming_another_root", "/site/relay", "/relay/api", "Relay Skins", false,
                      2},
        DiscoveryCase{"redirect_then_location", "/moved", "/api/yggdrasil", "测试皮肤站", true, 3},
        DiscoveryCase{"page_without_service", "/plain", nullptr, "", false, 1},
        DiscoveryCase{"missing_page", "/nothing", nullptr, "", false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Typed without a scheme, the address is asked over HTTPS.
TEST(ServiceDiscoveryHttps, AddressWithoutSchemeIsAskedOverHttps) {
    // Fails when no certificate could be made, because secure is then null.
    ASSERT_TRUE(Service().secure && Service().secure->Ok());
    HttpTransportOptions transport;
    transport.trustedCaFile = Service().caFile;
    const std::string typed = "127.0.0.1:" + std::to_string(Service().secure->Port());
    Result<AccountServiceInfo> found = DiscoverAccountService(typed, transport);
    ASSERT_TRUE(found.Ok()) << found.GetError().Describe();
    EXPECT_EQ(found.Value().apiRoot, Service().secure->Url("/api/yggdrasil"));
    EXPECT_EQ(found.Value().address, "https://" + typed);
}

TEST(ServiceDiscoveryHttps, NothingListeningIsAnError) {
    // Port 1 serves as a port where nothing listens. The message must say the service cannot be
    // reached.
    const auto found = DiscoverAccountService("http://127.0.0.1:1/");
    ASSERT_FALSE(found.Ok());
    EXPECT_NE(found.GetError().message.find("cannot be reached"), std::string::npos);
}

struct CharacterCase {
    const char* name;
    const char* user;
    CharacterWish wish;
    const char* status;
    const char* player;        // the session's player afterwards; "" for none
    const char* token;         // the session's token afterwards
    const char* refreshedFor;  // the character the refresh asked for; "" when none was made
    std::size_t choices;       // characters offered when the player has to choose
};

class CharacterChoice : public testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterChoice, SettlesTheCharacter) {
    const CharacterCase& row = GetParam();
    ASSERT_TRUE(Service().plain->Ok());
    // The refresh record is removed first, so a row that makes no refresh reads an empty record.
    fs::remove(Service().dir.File("record/refresh-body"));
    LaunchSession session;
    // A profile from an earlier login. Successful rows expect it replaced, and rows with an empty
    // player expect it cleared.
    session.SetProfile("Earlier", "earlier-id", "earlier-token");
    CharacterLoginResult result = AuthenticateWithCharacters(
        row.user, "secret pw", Service().plain->Url("/api/yggdrasil/authserver"), row.wish,
        session);
    EXPECT_EQ(result.status, row.status);
    const LaunchSessionValues values = session.Snapshot();
    EXPECT_EQ(values.playerName, row.player);
    EXPECT_EQ(values.accessToken, row.token);
    const std::string refresh = Service().Recorded("refresh-body");
    // An empty refreshedFor means no refresh request may have been made. Otherwise the body must
    // name that character and ask for the user.
    if (*row.refreshedFor == '\0') {
        EXPECT_EQ(refresh, "");
    } else {
        EXPECT_NE(refresh.find(std::string("\"name\":\"") + row.refreshedFor + "\""),
                  std::string::npos)
            << refresh;
        EXPECT_NE(refresh.find("\"requestUser\":true"), std::string::npos) << refresh;
    }
    // A pending choice is expected exactly when the row lists choices.
    EXPECT_EQ(result.pending.has_value(), row.choices > 0);
    if (result.pending) {
        EXPECT_EQ(result.pending->profiles.size(), row.choices);
    }
}

// The wish holds a name, then an id. The name matches regardless of case (bob picks Bob), and a
// remembered id picks its character. An unknown name or no wish leaves both characters to choose.
// A refused refresh reports the service's message and leaves the session empty.
INSTANTIATE_TEST_SUITE_P(
    Accounts, CharacterChoice,
    testing::Values(
        CharacterCase{
            "one_character", "one@example.com", {}, kLoginSucceeded, "Steve", "token-one", "", 0},
        CharacterCase{"several_chosen_by_name",
                      "several@example.com",
                      {"bob", ""},
                      kLoginSucceeded,
                      "Bob",
                      "refreshed-Bob",
                      "Bob",
                      0},
        CharacterCase{"several_remembered_id",
                      "several@example.com",
                      {"", "a11ce000000000000000000000000001"},
                      kLoginSucceeded,
                      "Alice",
                      "refreshed-Alice",
                      "Alice",
                      0},
        CharacterCase{
            "several_without_a_choice", "several@example.com", {}, kChooseCharacter, "", "", "", 2},
        CharacterCase{"several_unknown_name",
                      "several@example.com",
                      {"Carol", ""},
                      kChooseCharacter,
                      "",
                      "",
                      "",
                      2},
        CharacterCase{"none", "none@example.com", {}, kNoCharacter, "", "", "", 0},
        CharacterCase{"refresh_refused",
                      "refused@example.com",
                      {"Alice", ""},
                      "Invalid token.",
                      "",
                      "",
                      "Alice",
                      0},
        CharacterCase{"wrong_password_is_refused",
                      "nobody@example.com",
                      {},
                      "Invalid credentials. Invalid username or password.",
                      "",
                      "",
                      "",
                      0}),
    [](const auto& info) { return std::string(info.param.name); });

// The choice made after the question: the refresh with the chosen character; the old token
// is gone from the session.
TEST(CharacterChoiceLater, RefreshWithTheChosenCharacter) {
    ASSERT_TRUE(Service().plain->Ok());
    LaunchSession session;
    CharacterLoginResult asked =
        AuthenticateWithCharacters("several@example.com", "secret pw",
                                   Service().plain->Url("/api/yggdrasil/authserver"), {}, session);
    ASSERT_TRUE(asked.pending.has_value());
    ASSERT_EQ(asked.pending->profiles.size(), 2u);
    EXPECT_EQ(asked.pending->profiles[1].name, "Bob");
    // The refresh sends the pending login's access and client tokens with the chosen profile. The
    // session then holds Bob's id, the refreshed token and the properties from the answer.
    EXPECT_EQ(RefreshWithCharacter(*asked.pending, asked.pending->profiles[1], session),
              kLoginSucceeded);
    EXPECT_EQ(session.Snapshot().playerName, "Bob");
    EXPECT_EQ(session.Snapshot().uuid, "b0b00000000000000000000000000002");
    EXPECT_EQ(session.Snapshot().accessToken, "refreshed-Bob");
    EXPECT_EQ(session.Snapshot().userProperties, "{\"preferredLanguage\":[\"zh_CN\"]}");
    const std::string refresh = Service().Recorded("refresh-body");
    EXPECT_NE(refresh.find("\"accessToken\":\"token-several\""), std::string::npos) << refresh;
    EXPECT_NE(refresh.find("\"clientToken\":\"client-9\""), std::string::npos) << refresh;
}

class ServiceSettings : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Service().plain->Ok()); }
    // A fresh temporary folder per test, so each test starts with an empty settings file.
    SettingsFile File() const { return SettingsFile(m_dir.File("TavrinLauncherConfig.log")); }
    test::TestTempDir m_dir;
};

TEST_F(ServiceSettings, LoginStoresTheRootAndRemembersTheChosenCharacter) {
    const SettingsFile file = File();
    // The service is named by its bare address, so login must discover the API root from it.
    ASSERT_TRUE(file.WriteSetting(kAccountService, Service().plain->Url("")).Ok());
    AccountServiceCache services;
    LaunchSession session;
    ServiceLoginResult first =
        LoginAtAccountService(file, services, "several@example.com", "secret pw", "Alice", session);
    ASSERT_EQ(first.status, kLoginSucceeded);
    ASSERT_TRUE(first.service.has_value());
    EXPECT_EQ(first.service->serverName, "测试皮肤站");
    EXPECT_EQ(file.ReadSetting(kAccountServiceRoot), Service().plain->Url("/api/yggdrasil"));
    EXPECT_EQ(file.ReadSetting(kAccountProfile), "a11ce000000000000000000000000001");
    // The endpoints follow the root without network; a host set by hand still wins.
    EXPECT_EQ(AuthServerHost(file), Service().plain->Url("/api/yggdrasil/authserver"));
    EXPECT_EQ(SessionProfileUrl(file, "u"),
              Service().plain->Url("/api/yggdrasil/sessionserver/session/minecraft/profile/u"));

    // Next time the remembered character is taken without asking.
    ServiceLoginResult again =
        LoginAtAccountService(file, services, "several@example.com", "secret pw", "", session);
    EXPECT_EQ(again.status, kLoginSucceeded);
    EXPECT_EQ(session.Snapshot().playerName, "Alice");
    // Nothing secret reached the settings file.
    std::ifstream in(file.Path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Neither the password nor either token may appear anywhere in the settings file.
    for (const char* secret : {"secret pw", "token-several", "refreshed-Alice"}) {
        EXPECT_EQ(text.str().find(secret), std::string::npos) << secret;
    }
}

TEST_F(ServiceSettings, HostsSetByHandWinOverTheRoot) {
    const SettingsFile file = File();
    ASSERT_TRUE(file.WriteSetting(kAccountService, "skins.example.com").Ok());
    EXPECT_EQ(AuthServerHost(file), "https://skins.example.com/authserver");
    ASSERT_TRUE(file.WriteSetting(kAccountServiceRoot, "https://skins.example.com/api/").Ok());
    EXPECT_EQ(AuthServerHost(file), "https://skins.example.com/api/authserver");
    EXPECT_EQ(SessionServerHost(file), "https://skins.example.com/api/sessionserver");
    ASSERT_TRUE(file.WriteSetting(kAuthServer, "https://auth.example.org/").Ok());
    // The trailing slash of the hand-set host is dropped.
    EXPECT_EQ(AuthServerHost(file), "https://auth.example.org");
    EXPECT_EQ(SessionServerHost(file), "https://skins.example.com/api/sessionserver");
}

TEST_F(ServiceSettings, ServiceThatCannotBeFoundStopsTheLoginAndClearsTheSession) {
    const SettingsFile file = File();
    ASSERT_TRUE(file.WriteSetting(kAccountService, Service().plain->Url("/plain")).Ok());
    AccountServiceCache services;
    LaunchSession session;
    // The earlier profile must be cleared, and no root stored, when the address leads to a page
    // without a service.
    session.SetProfile("Earlier", "earlier-id", "earlier-token");
    ServiceLoginResult result =
        LoginAtAccountService(file, services, "one@example.com", "secret pw", "", session);
    // rfind at position 0 tests that the status starts with kServiceUnreachable, allowing text to
    // follow.
    EXPECT_EQ(result.status.rfind(kServiceUnreachable, 0), 0u) << result.status;
    EXPECT_EQ(session.Snapshot().playerName, "");
    EXPECT_EQ(file.ReadSetting(kAccountServiceRoot), "");
}

struct JarCase {
    const char* name;
    std::vector<std::string> besideProgram;
    const char* setting;  // AuthlibInjector: relative to the test folder; "" for none
    const char* found;    // file name expected; "" none; null an error
};

class AgentJarPlace : public testing::TestWithParam<JarCase> {};

TEST_P(AgentJarPlace, SettingElseBesideTheProgram) {
    const JarCase& row = GetParam();
    test::TestTempDir dir;
    fs::create_directories(dir.Path() / "app");
    for (const std::string& name : row.besideProgram) {
        // Each listed file gets placeholder content. Only its name matters to the search.
        std::ofstream(dir.File("app/" + name)) << "jar";
    }
    const SettingsFile file(dir.File("app/TavrinLauncherConfig.log"));
    // The setting is written only for rows that name a file.
    if (*row.setting != '\0') {
        ASSERT_TRUE(file.WriteSetting(kAuthlibInjector, dir.File(row.setting)).Ok());
    }
    Result<std::string> jar = FindAuthlibInjectorJar(file, dir.File("app"));
    if (row.found == nullptr) {
        EXPECT_FALSE(jar.Ok());
        return;
    }
    ASSERT_TRUE(jar.Ok()) << jar.GetError().Describe();
    // An empty result means no jar was found, which is not an error.
    EXPECT_EQ(jar.Value().empty() ? "" : fs::path(jar.Value()).filename().string(), row.found);
}

// Versions compare by number, so 1.2.10 beats 1.2.9 and 1.1. A setting wins over any jar beside
// the program, and a setting naming a missing file is an error rather than a fallback.
INSTANTIATE_TEST_SUITE_P(
    Places, AgentJarPlace,
    testing::Values(
        JarCase{"none", {"other.jar", "authlib-injector.txt"}, "", ""},
        JarCase{"one", {"authlib-injector-1.2.5.jar"}, "", "authlib-injector-1.2.5.jar"},
        JarCase{"highest_version",
                {"authlib-injector-1.2.9.jar", "authlib-injector-1.2.10.jar",
                 "authlib-injector-1.1.jar"},
                "",
                "authlib-injector-1.2.10.jar"},
        JarCase{
            "setting_wins", {"authlib-injector-1.2.5.jar", "mine.jar"}, "app/mine.jar", "mine.jar"},
        JarCase{
            "setting_names_nothing", {"authlib-injector-1.2.5.jar"}, "app/missing.jar", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
