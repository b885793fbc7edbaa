/*
 * Checks CompleteVersionFiles against a local HTTP server whose root is one temporary folder,
 * while the game directory is another. The fixture writes the served files and a version manifest
 * pointing at them. Complete resolves that manifest with LaunchManifests::Resolve before each
 * completion, so every call sees the files as they are on disk at that moment. The tests read the
 * placed files, the counts in CompletionReport and the server's request log. A separate
 * parameterized table checks how SourcesFor turns one official URL and a mirror setting into an
 * ordered list of sources.
 */
#include "launch/CompleteVersion.h"

#include "common/Sha1.h"
#include "net/DownloadSources.h"
#include "support/TestServer.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::TestServer;
using test::TestTempDir;
using test::WriteWholeFile;

// A small copy of the official layout, made here and served by the fault-mode file server:
// a version with a client jar, a library with downloads.artifact, an old natives classifier,
// a Maven-only library, one with an empty url (never served), a logging configuration, and
// a virtual asset index of 300 objects in which one hash is used twice.
class CompleteVersion : public ::testing::Test {
  protected:
    // An ASSERT here ends the test before its body runs, so no test uses a folder or server that
    // failed to start. The server log goes to its own folder, outside both the served tree and the
    // game tree, and Requests reads it back.
    void SetUp() override {
        ASSERT_TRUE(m_served.Ok() && m_game.Ok() && m_logs.Ok());
        m_server = std::make_unique<TestServer>(
            test::TestServerOptions{.root = m_served.Path().string(),
                                    .script = "download_server.py",
                                    .extraArgs = {"--log", m_logs / "server.log"}});
        ASSERT_TRUE(m_server->Ok());
        // Every file that completion writes, and the manifest that MakeVersion writes, lives under
        // this folder.
        m_context.gameDirectory = m_game.Path().string();
    }

    // Serves `bytes` at `path` and gives its {url, sha1, size} object.
    std::string Serve(const std::string& path, const std::string& bytes) {
        // The bytes are written before the object is built, so the sha1 and size always describe
        // exactly what the server returns. Callers add keys such as "id" or "path" by inserting
        // them right after the opening brace, at position 1.
        WriteWholeFile(m_served / path, bytes);
        return R"({"url":")" + m_server->Url("/" + path) + R"(","sha1":")" + Sha1Hex(bytes) +
               R"(","size":)" + std::to_string(bytes.size()) + "}";
    }

    // Writes the version "v" with its files served; `extraAsset` is one more index entry.
    void MakeVersion(const std::string& extraAsset = "") {
        // Each of the 300 objects has distinct bytes, "sound 0" to "sound 299", so every hash
        // differs. The server keeps each one under assets/<first two hex digits>/<hash>. Every
        // entry ends with a comma, and the next entry relies on that.
        std::string objects;
        for (int i = 0; i < 300; ++i) {
            const std::string bytes = "sound " + std::to_string(i);
            const std::string hash = Sha1Hex(bytes);
            WriteWholeFile(m_served / ("assets/" + hash.substr(0, 2) + "/" + hash), bytes);
            objects += "\"minecraft/sounds/s" + std::to_string(i) + ".ogg\":{\"hash\":\"" + hash +
                       "\",\"size\":" + std::to_string(bytes.size()) + "},";
        }
        // A second name for the first object's bytes.
        const std::string first = Sha1Hex("sound 0");
        // Size 7 is the length of "sound 0". This entry has no trailing comma, so any extraAsset
        // must begin with one.
        objects += "\"minecraft/sounds/again.ogg\":{\"hash\":\"" + first + "\",\"size\":7}";
        objects += extraAsset;
        // With "virtual" set, completion also copies each named object into assets/virtual/legacy.
        // That is where the tests look for s299.ogg and again.ogg.
        const std::string index = R"({"virtual":true,"objects":{)" + objects + "}}";
        // The libraries take four shapes. lib has downloads.artifact with its path. nat names its
        // classifier through the linux entry of its natives map. loader has only a Maven root url,
        // so its path must come from the coordinates net.f:loader:3. patched has an empty url and
        // nothing served for it.
        const std::string manifest =
            R"({"id":"v","mainClass":"net.minecraft.client.Main","assets":"legacy",)"
            R"("assetIndex":)" +
            Serve("indexes/legacy.json", index).insert(1, R"("id":"legacy",)") +
            R"(,"downloads":{"client":)" + Serve("client.jar", std::string(5000, 'c')) + "}," +
            R"("logging":{"client":{"file":)" +
            Serve("log/client-1.12.xml", "<Configuration/>")
                .insert(1, R"("id":"client-1.12.xml",)") +
            R"(}},"libraries":[)" + R"({"name":"org.a:lib:1","downloads":{"artifact":)" +
            Serve("lib/org/a/lib/1/lib-1.jar", "library a")
                .insert(1, R"("path":"org/a/lib/1/lib-1.jar",)") +
            R"(}},)" +
            R"({"name":"org.n:nat:2","natives":{"linux":"natives-linux"},)"
            R"("downloads":{"classifiers":{"natives-linux":)" +
            Serve("lib/org/n/nat/2/nat-2-natives-linux.jar", "natives")
                .insert(1, R"("path":"org/n/nat/2/nat-2-natives-linux.jar",)") +
            R"(}}},)" + R"({"name":"net.f:loader:3","url":")" + m_server->Url("/maven/") +
            R"("},)" + R"({"name":"net.x:patched:4","url":""}]})";
        // Placed where the coordinates net.f:loader:3 lead under the /maven/ root named in the
        // manifest. No sha1 or size describes this file.
        WriteWholeFile(m_served / "maven/net/f/loader/3/loader-3.jar", "maven only");
        // The manifest is written into the game directory and is not served: Resolve reads it from
        // versions/v there.
        WriteWholeFile(m_game / "versions/v/v.json", manifest);
    }

    // Resolving anew on each call rereads v.json, so a test can change files between calls. A
    // resolution failure is returned as the completion's error.
    Result<CompletionReport> Complete(bool verify = false) {
        Result<LaunchManifests> manifests = LaunchManifests::Resolve(m_context, "v");
        if (!manifests) {
            return manifests.GetError();
        }
        CompletionOptions options;
        options.verify = verify;
        // The asset index gives only hashes, never urls, so objects are fetched from below this
        // root in the assets/<two hex>/<hash> layout the server holds.
        options.roots.assets = m_server->Url("/assets/");
        return CompleteVersionFiles(m_context, manifests.Value(), options);
    }

    // Counts newline characters in the server log, taking each line as one request. The tests
    // compare this total with fetched, and with itself across runs.
    std::size_t Requests() const {
        const std::string log = ReadWholeFile(m_logs / "server.log");
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n'));
    }

    TestTempDir m_served;
    TestTempDir m_game;
    TestTempDir m_logs;
    std::unique_ptr<TestServer> m_server;
    GameContext m_context;
};

TEST_F(CompleteVersion, FetchesWhatIsMissingThenAsksForNothing) {
    MakeVersion();
    // The empty-url library cannot be fetched. Writing it beforehand keeps this test free of the
    // unavailable case checked further down.
    WriteWholeFile(m_game / "libraries/net/x/patched/4/patched-4.jar", "made by an installer");
    Result<CompletionReport> done = Complete();
    ASSERT_TRUE(done.Ok()) << done.GetError().Describe();
    EXPECT_EQ(ReadWholeFile(m_game / "versions/v/v.jar"), std::string(5000, 'c'));
    EXPECT_EQ(ReadWholeFile(m_game / "libraries/org/a/lib/1/lib-1.jar"), "library a");
    EXPECT_EQ(ReadWholeFile(m_game / "libraries/org/n/nat/2/nat-2-natives-linux.jar"), "natives");
    EXPECT_EQ(ReadWholeFile(m_game / "libraries/net/f/loader/3/loader-3.jar"), "maven only");
    EXPECT_EQ(ReadWholeFile(m_game / "assets/log_configs/client-1.12.xml"), "<Configuration/>");
    const std::string first = Sha1Hex("sound 0");
    EXPECT_EQ(ReadWholeFile(m_game / ("assets/objects/" + first.substr(0, 2) + "/" + first)),
              "sound 0");
    EXPECT_EQ(ReadWholeFile(m_game / "assets/virtual/legacy/minecraft/sounds/s299.ogg"),
              "sound 299");
    EXPECT_EQ(ReadWholeFile(m_game / "assets/virtual/legacy/minecraft/sounds/again.ogg"),
              "sound 0");
    // 300 objects (the repeated hash once), the index, jar, log config and three libraries.
    EXPECT_EQ(done.Value().fetched, 306u);
    // 301 copies: the 300 names s0 to s299, plus again.ogg, which reuses the first object's bytes.
    EXPECT_EQ(done.Value().copied, 301u);
    const std::size_t asked = Requests();
    // Requests equal fetched: each fetched file cost one request, and the repeated hash was not
    // asked for twice.
    EXPECT_EQ(asked, 306u);

    // Complete now: not one request.
    Result<CompletionReport> again = Complete();
    ASSERT_TRUE(again.Ok()) << again.GetError().Describe();
    EXPECT_EQ(again.Value().fetched, 0u);
    // The log gained no line, so the second run judged every file present without contacting the
    // server.
    EXPECT_EQ(Requests(), asked);
}

TEST_F(CompleteVersion, VerifyFetchesAgainWhatDiffersAtTheSameSize) {
    MakeVersion();
    WriteWholeFile(m_game / "libraries/net/x/patched/4/patched-4.jar", "made by an installer");
    ASSERT_TRUE(Complete().Ok());
    // "library b" has the same length as "library a", so a check by size alone sees nothing wrong,
    // and the next plain Complete leaves it in place. Only verify compares hashes, and fetched is
    // then 1: just this file.
    WriteWholeFile(m_game / "libraries/org/a/lib/1/lib-1.jar", "library b");  // same size
    ASSERT_TRUE(Complete().Ok());
    EXPECT_EQ(ReadWholeFile(m_game / "libraries/org/a/lib/1/lib-1.jar"), "library b");
    Result<CompletionReport> verified = Complete(true);
    ASSERT_TRUE(verified.Ok()) << verified.GetError().Describe();
    EXPECT_EQ(verified.Value().fetched, 1u);
    EXPECT_EQ(ReadWholeFile(m_game / "libraries/org/a/lib/1/lib-1.jar"), "library a");
}

// Here patched-4.jar is not written first. With no url there is nothing to fetch, yet completion
// still succeeds and lists the file's full path in unavailable.
TEST_F(CompleteVersion, AFileWithoutAnAddressIsNamedWhenMissingButDoesNotStopTheLaunch) {
    MakeVersion();
    Result<CompletionReport> done = Complete();
    ASSERT_TRUE(done.Ok()) << done.GetError().Describe();
    ASSERT_EQ(done.Value().unavailable.size(), 1u);
    EXPECT_EQ(done.Value().unavailable[0], m_game / "libraries/net/x/patched/4/patched-4.jar");
    // MissingFilesText turns the unavailable list into readable text; this call passes an empty
    // second argument.
    const std::string said = MissingFilesText(done.Value().unavailable, "");
    EXPECT_NE(said.find("1 file is missing"), std::string::npos) << said;
    EXPECT_NE(said.find("patched-4.jar"), std::string::npos) << said;
}

TEST_F(CompleteVersion, FilesThatCannotBeHadStopTheLaunchAndAreNamed) {
    MakeVersion();
    // Removing the served jar makes the server answer 404 for a file that does have a url. Unlike
    // the empty-url case, this turns into an error.
    fs::remove(m_served / "lib/org/a/lib/1/lib-1.jar");
    Result<CompletionReport> done = Complete();
    ASSERT_FALSE(done.Ok());
    const std::string said = done.GetError().Describe();
    EXPECT_NE(said.find("1 file is missing"), std::string::npos) << said;
    EXPECT_NE(said.find("lib-1.jar"), std::string::npos) << said;
    EXPECT_NE(said.find("HTTP status 404"), std::string::npos) << said;
    // The failed download leaves no file at the target path.
    EXPECT_FALSE(fs::exists(m_game / "libraries/org/a/lib/1/lib-1.jar"));
}

TEST_F(CompleteVersion, AnAssetNameLeavingItsFolderIsRefusedWithNothingWritten) {
    const std::string hash = Sha1Hex("evil");
    WriteWholeFile(m_served / ("assets/" + hash.substr(0, 2) + "/" + hash), "evil");
    // The extra entry starts with a comma so it follows again.ogg. Its hash is served with the
    // right size, so only its name can cause the refusal.
    MakeVersion(",\"../../../.bashrc\":{\"hash\":\"" + hash + "\",\"size\":4}");
    WriteWholeFile(m_game / "libraries/net/x/patched/4/patched-4.jar", "made by an installer");
    Result<CompletionReport> done = Complete();
    ASSERT_FALSE(done.Ok());
    EXPECT_NE(done.GetError().Describe().find("../../../.bashrc"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_game / ".bashrc"));
    EXPECT_FALSE(fs::exists(m_game.Path().parent_path() / ".bashrc"));
    // Not even the virtual folder exists afterwards: the bad name is rejected before any object is
    // copied there.
    EXPECT_FALSE(fs::exists(m_game / "assets/virtual"));
}

// One row of the source table: the official URL, the mirror setting, and the URLs SourcesFor must
// give, in order.
struct SourceRow {
    const char* name;
    std::string official;
    std::string setting;
    std::vector<std::string> urls;  // in order; the last is always the official one
};

class MirrorSources : public ::testing::TestWithParam<SourceRow> {};

TEST_P(MirrorSources, FollowThePathTable) {
    std::vector<std::string> urls;
    for (const DownloadSource& source : SourcesFor(GetParam().official, GetParam().setting)) {
        urls.push_back(source.url);
        // mirror must be set exactly for the sources whose url differs from the official one.
        EXPECT_EQ(source.mirror, source.url != GetParam().official);
    }
    EXPECT_EQ(urls, GetParam().urls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MirrorSources,
    ::testing::Values(SourceRow{"Official",
                                "https://resources.download.minecraft.net/ab/abc",
                                "official",
                                {"https://resources.download.minecraft.net/ab/abc"}},
                      SourceRow{"Assets",
                                "https://resources.download.minecraft.net/ab/abc",
                                "bmclapi",
                                {"https://bmclapi2.bangbang93.com/assets/ab/abc",
                                 "https://resources.download.minecraft.net/ab/abc"}},
                      SourceRow{"Libraries",
                                "https://libraries.minecraft.net/a/b/1/b-1.jar",
                                "https://mirror.example/root/",
                                {"https://mirror.example/root/maven/a/b/1/b-1.jar",
                                 "https://libraries.minecraft.net/a/b/1/b-1.jar"}},
                      SourceRow{"PistonData",
                                "https://piston-data.mojang.com/v1/objects/x/client.jar",
                                "bmclapi",
                                {"https://bmclapi2.bangbang93.com/v1/objects/x/client.jar",
                                 "https://piston-data.mojang.com/v1/objects/x/client.jar"}},
                      SourceRow{"FabricMeta",
                                "https://meta.fabricmc.net/v2/versions",
                                "bmclapi",
                                {"https://bmclapi2.bangbang93.com/fabric-meta/v2/versions",
                                 "https://meta.fabricmc.net/v2/versions"}},
                      SourceRow{"UnknownHostStaysOfficial",
                                "https://example.org/x.jar",
                                "bmclapi",
                                {"https://example.org/x.jar"}},
                      SourceRow{"NotAUrlCountsAsOfficial",
                                "https://libraries.minecraft.net/x.jar",
                                "ftp://m",
                                {"https://libraries.minecraft.net/x.jar"}}),
    [](const ::testing::TestParamInfo<SourceRow>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin
