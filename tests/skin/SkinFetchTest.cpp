/*
 * Tests how a player's skin is found and cached: SkinUrlFromProfile reads the skin address from a
 * session-profile answer, FetchSkin asks the profile address and then the texture host, and
 * RefreshSkin adds the cache file, the remembered name and uuid, and the avatar callback. A local
 * TestServer serves files from a temporary root, and profile answers are built from a recorded
 * real one with the texture address swapped in. Failures are made by deleting or rewriting served
 * files, and the tests check that a failed fetch keeps the previous cache and still hands out a
 * transparent head. Separate tables cover refused address schemes, TLS with a test certificate and
 * which player names may become cache file names.
 */
#include "skin/SkinFetch.h"

#include "common/Encoding.h"
#include "common/JsonDocument.h"
#include "settings/SettingsFile.h"
#include "skin/HeadAvatar.h"
#include "support/TestServer.h"
#include "support/TestTempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Undashed uuid, also the name of the served profile file.
constexpr const char* kUuid = "4566e69fc90748ee8d71d7ba5aa00d20";

// Returns the whole file read in binary mode; a missing file gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first, so callers can write into server paths that do not exist
// yet.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string TestData(const std::string& name) {
    return ReadFile(fs::path(TAVRIN_TEST_DATA) / name);
}

// Standard base64 with '=' padding, for re-encoding the textures property: the single byte 0x41
// gives group 0x410000, indexes 16 and 16, so "QQ==".
std::string Base64Encode(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return out;
}

// The real profile answer with its textures re-encoded to name another skin address
// (nullopt: textures without a SKIN member).
std::string ProfileWithSkinUrl(const std::optional<std::string>& skinUrl) {
    JsonDocument profile;
    EXPECT_TRUE(profile.Parse(TestData("http/session_profile_123lmfao4.json")));
    JsonDocument textures;
    // The textures property is base64 JSON inside the profile JSON, so it is decoded, edited as
    // its own document and encoded back.
    EXPECT_TRUE(textures.Parse(Base64Decode(profile.GetText("properties[0].value"))));
    if (skinUrl) {
        textures.SetText("textures.SKIN.url", *skinUrl);
    } else {
        // Leaves textures with only a timestamp and no SKIN member.
        textures.Reset(4);  // an object
        textures.SetText("timestamp", "1");
    }
    // Set back in place, so everything else in the real answer is kept.
    profile.SetText("properties[0].value", Base64Encode(textures.ToText()));
    return profile.ToText();
}

TEST(SkinUrlFromProfile, ReadsTheRealProfileAnswer) {
    JsonDocument decoded;
    // The expected address comes from a separate decoded copy of the same answer, not from the
    // code under test.
    ASSERT_TRUE(decoded.Parse(TestData("http/session_profile_123lmfao4.textures_decoded.json")));
    const std::string expected = decoded.GetText("textures.SKIN.url");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(SkinUrlFromProfile(TestData("http/session_profile_123lmfao4.json")), expected);
}

struct BrokenProfile {
    std::string name;
    std::string body;
};

class SkinUrlFromBrokenProfile : public testing::TestWithParam<BrokenProfile> {};

TEST_P(SkinUrlFromBrokenProfile, IsEmpty) {
    // Each broken answer gives an empty address rather than an error.
    EXPECT_EQ(SkinUrlFromProfile(GetParam().body), "");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SkinUrlFromBrokenProfile,
    testing::Values(BrokenProfile{"Empty", ""}, BrokenProfile{"NotJson", "<html>502</html>"},
                    BrokenProfile{"NoProperties", R"({"id":"x","name":"y"})"},
                    BrokenProfile{"ValueNotTextures",
                                  R"({"properties":[{"name":"textures","value":"bm90IGpzb24="}]})"},
                    BrokenProfile{"TexturesWithoutSkin", ProfileWithSkinUrl(std::nullopt)}),
    [](const testing::TestParamInfo<BrokenProfile>& info) { return info.param.name; });

// A session service and texture host on 127.0.0.1 serving files below a temporary root;
// the files can be written after the server has started and its port is known.
class SkinService : public testing::Test {
  protected:
    // The server must run before the profile is written, because the profile names a texture
    // address that includes the server's port.
    void SetUp() override {
        ASSERT_TRUE(m_root.Ok());
        // Serves files below m_root; held in an optional so it is built here, after m_root has
        // been checked.
        m_server.emplace(test::TestServerOptions{.root = m_root.Path().string()});
        ASSERT_TRUE(m_server->Ok());
        m_skin = TestData("skins/wide/steve.png");
        WriteFile(m_root.Path() / "textures/steve.png", m_skin);
        // Points the profile at the server's own texture path, so a good fetch returns exactly
        // m_skin.
        ServeProfile(m_server->Url("/textures/steve.png"));
    }

    void ServeProfile(const std::string& skinUrl) {
        // Tests call this again to point the profile at another address.
        WriteFile(m_root.Path() / "session/minecraft/profile" / kUuid, ProfileWithSkinUrl(skinUrl));
    }

    std::string ProfileUrl() const {
        return m_server->Url(std::string("/session/minecraft/profile/") + kUuid);
    }

    // Builds the refresh input for one player; the settings file and game folder live in m_game,
    // apart from the served files, and every avatar handed to onAvatar is kept in m_avatars in
    // call order.
    SkinRefreshContext Context(const std::string& playerName) {
        SkinRefreshContext context;
        context.playerName = playerName;
        context.uuid = kUuid;
        context.profileUrl = ProfileUrl();
        context.settingsFilePath = (m_game.Path() / kSettingsFileName).string();
        context.gameDirectory = (m_game.Path() / ".minecraft").string();
        context.onAvatar = [this](std::string avatar) { m_avatars.push_back(std::move(avatar)); };
        return context;
    }

    // The cache keeps the fetched bytes, a PNG here, under the player's name with a .jpg extension
    // in assets.
    fs::path CacheFile(const std::string& name) const {
        return m_game.Path() / ".minecraft" / "assets" / (name + ".jpg");
    }

    // Reads back through SettingsFile, the same file RefreshSkin writes.
    std::string RememberedName() const {
        return SettingsFile((m_game.Path() / kSettingsFileName).string()).ReadSetting("PlayerName");
    }

    test::TestTempDir m_root;
    test::TestTempDir m_game;
    std::optional<test::TestServer> m_server;
    std::string m_skin;
    std::vector<std::string> m_avatars;
};

TEST_F(SkinService, FetchSkinReturnsTheServedBytes) {
    // Fetches with default options over plain HTTP to the local server.
    const Result<std::string> skin = FetchSkin("Steve", kUuid, ProfileUrl());
    ASSERT_TRUE(skin.Ok()) << skin.GetError().Describe();
    EXPECT_EQ(skin.Value(), m_skin);
}

TEST_F(SkinService, RefreshCachesSkinDrawsHeadAndRemembersName) {
    // One refresh reports skin, cache write and name write separately, and each must succeed here.
    const SkinRefreshOutcome outcome = RefreshSkin(Context("Steve_123"));
    ASSERT_TRUE(outcome.skin.Ok()) << outcome.skin.GetError().Describe();
    EXPECT_TRUE(outcome.cacheWrite.Ok()) << outcome.cacheWrite.GetError().Describe();
    EXPECT_TRUE(outcome.nameWrite.Ok());
    EXPECT_EQ(ReadFile(CacheFile("Steve_123")), m_skin);
    EXPECT_EQ(RememberedName(), "Steve_123");
    ASSERT_EQ(m_avatars.size(), 1u);
    // The avatar handed out is DrawHeadAvatar's encoded output at kAvatarSize, given once per
    // refresh.
    EXPECT_EQ(m_avatars[0], DrawHeadAvatar(m_skin, kAvatarSize));
    const QImage avatar = QImage::fromData(
        QByteArray(m_avatars[0].data(), static_cast<qsizetype>(m_avatars[0].size())));
    EXPECT_EQ(avatar.size(), QSize(kAvatarSize, kAvatarSize));
}

TEST_F(SkinService, ProfileAddressComesFromTheSettingsWhenNotGiven) {
    SkinRefreshContext context = Context("Steve");
    // With no profile address given, RefreshSkin takes the session server root from the
    // SessionServer setting and finds the profile below it, as the cached file shows.
    context.profileUrl.clear();
    ASSERT_TRUE(SettingsFile(context.settingsFilePath)
                    .WriteSetting("SessionServer", m_server->Url("/"))
                    .Ok());
    const SkinRefreshOutcome outcome = RefreshSkin(context);
    ASSERT_TRUE(outcome.skin.Ok()) << outcome.skin.GetError().Describe();
    EXPECT_EQ(ReadFile(CacheFile("Steve")), m_skin);
}

TEST_F(SkinService, ChineseNameIsKeptAsFileName) {
    // A UTF-8 name is kept unchanged as cache file name and remembered name.
    const SkinRefreshOutcome outcome = RefreshSkin(Context("玩家_名"));
    EXPECT_TRUE(outcome.cacheWrite.Ok());
    EXPECT_EQ(ReadFile(CacheFile("玩家_名")), m_skin);
    EXPECT_EQ(RememberedName(), "玩家_名");
}

// Ways a fetch gives no skin, each made by changing what the server holds.
enum class Breakage { TextureMissing, TextureNotAPicture, ProfileMissing, ProfileWithoutSkin };

struct FailedFetch {
    std::string name;
    Breakage breakage;
};

// Combines the server fixture with a breakage parameter; each case changes the served files after
// SetUp.
class SkinFetchFails : public SkinService, public testing::WithParamInterface<FailedFetch> {};

TEST_P(SkinFetchFails, KeepsTheLastGoodSkin) {
    const fs::path profile = m_root.Path() / "session/minecraft/profile" / kUuid;
    switch (GetParam().breakage) {
        case Breakage::TextureMissing:
            fs::remove(m_root.Path() / "textures/steve.png");  // the host answers 404 with a body
            break;
        case Breakage::TextureNotAPicture:
            // The texture address now serves bytes that are no image, so the fetch must check the
            // content, not only that an answer came.
            WriteFile(m_root.Path() / "textures/steve.png", "<html>captive portal</html>");
            break;
        case Breakage::ProfileMissing:
            fs::remove(profile);
            break;
        case Breakage::ProfileWithoutSkin:
            WriteFile(profile, ProfileWithSkinUrl(std::nullopt));
            break;
    }
    // A cache from an earlier good fetch, which the failed refresh must neither overwrite nor
    // delete.
    WriteFile(CacheFile("Steve"), "last good skin");
    const SkinRefreshOutcome outcome = RefreshSkin(Context("Steve"));
    EXPECT_FALSE(outcome.skin.Ok());
    EXPECT_FALSE(outcome.cacheWrite.Ok());
    EXPECT_EQ(ReadFile(CacheFile("Steve")), "last good skin");
    EXPECT_EQ(RememberedName(), "Steve");  // remembered even so, with the uuid
    EXPECT_EQ(SettingsFile((m_game.Path() / kSettingsFileName).string()).ReadSetting("PlayerUuid"),
              kUuid);
    // Even without a skin the callback runs exactly once, so the window still gets a head.
    ASSERT_EQ(m_avatars.size(), 1u);
    EXPECT_EQ(m_avatars[0], DrawHeadAvatar("", kAvatarSize));  // the transparent head
}

INSTANTIATE_TEST_SUITE_P(
    Breakages, SkinFetchFails,
    testing::Values(FailedFetch{"TextureMissing", Breakage::TextureMissing},
                    FailedFetch{"TextureNotAPicture", Breakage::TextureNotAPicture},
                    FailedFetch{"ProfileMissing", Breakage::ProfileMissing},
                    FailedFetch{"ProfileWithoutSkin", Breakage::ProfileWithoutSkin}),
    [](const testing::TestParamInfo<FailedFetch>& info) { return info.param.name; });

TEST_F(SkinService, EmptyUuidAsksNothing) {
    SkinRefreshContext context = Context("Steve");
    context.uuid.clear();
    // Port 1 on the local host is not served; the test checks only that no skin and no cache file
    // result.
    context.profileUrl = "http://127.0.0.1:1/unreachable";
    const SkinRefreshOutcome outcome = RefreshSkin(context);
    EXPECT_FALSE(outcome.skin.Ok());
    EXPECT_FALSE(fs::exists(CacheFile("Steve")));
}

TEST_F(SkinService, UnsafeNameWritesNothingOutsideAssets) {
    // The name would climb out of assets; the skin is still fetched, but the cache write is
    // refused.
    const SkinRefreshOutcome outcome = RefreshSkin(Context("../../escaped"));
    EXPECT_TRUE(outcome.skin.Ok());
    EXPECT_FALSE(outcome.cacheWrite.Ok());
    EXPECT_FALSE(fs::exists(m_game.Path() / "escaped.jpg"));
    EXPECT_FALSE(fs::exists(m_game.Path().parent_path() / "escaped.jpg"));
    // Not even the assets folder is created, so the name is refused before anything is written.
    EXPECT_FALSE(fs::exists(m_game.Path() / ".minecraft" / "assets"));
    EXPECT_EQ(m_avatars.size(), 1u);  // the head is still shown
}

struct RefusedAddress {
    std::string name;
    std::string url;
};

class SkinAddressRefused : public SkinService,
                           public testing::WithParamInterface<RefusedAddress> {};

TEST_P(SkinAddressRefused, GivesNoSkin) {
    // The profile now names a texture address with a refused scheme or with none.
    ServeProfile(GetParam().url);
    const Result<std::string> skin = FetchSkin("Steve", kUuid, ProfileUrl());
    ASSERT_FALSE(skin.Ok());
    // The error's context is the refused address itself.
    EXPECT_EQ(skin.GetError().context, GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, SkinAddressRefused,
    testing::Values(RefusedAddress{"File", "file:///etc/passwd"},
                    RefusedAddress{"Ftp", "ftp://127.0.0.1/steve.png"},
                    RefusedAddress{"NoScheme", "127.0.0.1/textures/steve.png"}),
    [](const testing::TestParamInfo<RefusedAddress>& info) { return info.param.name; });

TEST(SkinFetchHttps, FetchesOverTrustedTls) {
    test::TestTempDir dir;
    std::string cert;
    std::string key;
    // Creates a certificate and key in dir for the TLS server below.
    ASSERT_TRUE(test::CreateTestCertificate(dir, cert, key));
    test::TestTempDir root;
    test::TestServer server({.root = root.Path().string(), .certFile = cert, .keyFile = key});
    ASSERT_TRUE(server.Ok());
    const std::string skin = TestData("skins/haka.png");
    WriteFile(root.Path() / "haka.png", skin);
    // Profile and texture are both served over TLS by the same server, so the texture fetch has to
    // trust the certificate as well.
    WriteFile(root.Path() / "profile", ProfileWithSkinUrl(server.Url("/haka.png")));

    SkinFetchOptions options;
    // Trusts the test certificate as a CA for this fetch only; the default options used below lack
    // it.
    options.transport.trustedCaFile = cert;
    const Result<std::string> fetched = FetchSkin("Haka", kUuid, server.Url("/profile"), options);
    ASSERT_TRUE(fetched.Ok()) << fetched.GetError().Describe();
    EXPECT_EQ(fetched.Value(), skin);
    // Without trusting the test certificate the connection is refused.
    EXPECT_FALSE(FetchSkin("Haka", kUuid, server.Url("/profile")).Ok());
}

struct CacheName {
    std::string name;
    std::string playerName;
    bool accepted;
};

class SkinCacheFileName : public testing::TestWithParam<CacheName> {};

TEST_P(SkinCacheFileName, AcceptsPlainNamesOnly) {
    // The path is joined with '/', as the expected string shows, and names that are not plain file
    // names are refused.
    const Result<std::string> path = SkinCacheFile("/games/.minecraft", GetParam().playerName);
    ASSERT_EQ(path.Ok(), GetParam().accepted);
    if (path.Ok()) {
        // An empty name is accepted and gives "/games/.minecraft/assets/.jpg".
        EXPECT_EQ(path.Value(), "/games/.minecraft/assets/" + GetParam().playerName + ".jpg");
    }
}

// Refused names: path separators and parent steps, a colon, NUL and other control characters,
// invalid UTF-8, reserved device names in any case, and a 300-character name.
INSTANTIATE_TEST_SUITE_P(
    Names, SkinCacheFileName,
    testing::Values(CacheName{"Plain", "Steve_123", true}, CacheName{"Chinese", "方块玩家", true},
                    CacheName{"Empty", "", true}, CacheName{"Dotted", "a.b", true},
                    CacheName{"ParentPath", "../evil", false}, CacheName{"TwoDots", "..", false},
                    CacheName{"Slash", "a/b", false}, CacheName{"Backslash", "a\\b", false},
                    CacheName{"Colon", "c:x", false},
                    CacheName{"Nul", std::string("a\0b", 3), false},
                    CacheName{"ControlCharacter", "a\x01", false},
                    CacheName{"NewLine", "a\nb", false}, CacheName{"NotUtf8", "a\xff", false},
                    CacheName{"Device", "NUL", false}, CacheName{"DeviceLowerCase", "com1", false},
                    CacheName{"TooLong", std::string(300, 'a'), false}),
    [](const testing::TestParamInfo<CacheName>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin
