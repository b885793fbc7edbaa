// Installing from the version services: the version list and its cache, an official version,
// Fabric over it, and the refusals, against a local copy of the services.
#include "launch/InstallVersion.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RemoteLayout.h"
#include "common/Sha1.h"
#include "support/FreePort.h"
#include "support/TestServer.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::RemoteLayout;
using test::TestServer;
using test::TestTempDir;
using test::WriteWholeFile;

// ---- The parsers, on their own ----

std::string ListOf(const std::vector<std::string>& entries) {
    // Comma-joins the entries into a "versions" array beside an empty "latest" object.
    std::string versions;
    for (const std::string& entry : entries) {
        versions += (versions.empty() ? "" : ",") + entry;
    }
    return R"({"latest":{},"versions":[)" + versions + "]}";
}

// By default the URL is https and the sha1 is 40 hex characters, so a default entry is accepted
// and each refused entry differs in one field only.
std::string Entry(const std::string& id, const std::string& type, const std::string& time,
                  const std::string& url = "https://piston-meta.mojang.com/v1/x.json",
                  const std::string& sha1 = std::string(40, 'a')) {
    return R"({"id":")" + id + R"(","type":")" + type + R"(","url":")" + url +
           R"(","releaseTime":")" + time + R"(","sha1":")" + sha1 + R"("})";
}

// Keeps list order, so both filtering and sorting can be compared.
std::vector<std::string> Ids(const std::vector<RemoteVersion>& versions) {
    std::vector<std::string> ids;
    for (const RemoteVersion& version : versions) {
        ids.push_back(version.id);
    }
    return ids;
}

TEST(VersionList, NewestFirstFilteredAndUnsafeEntriesLeftOut) {
    // Four entries are well formed. Six are refused: an id with "..", with a slash, with a
    // drive-like colon, a file: URL, a 5-character sha1, and a non-string id. That makes `refused`
    // 6.
    Result<RemoteVersionList> list = ParseVersionList(ListOf({
        Entry("1.19", "release", "2022-06-07T09:42:18+00:00"),
        Entry("23w13a", "snapshot", "2023-03-29T13:07:18+00:00"),
        Entry("1.20.1", "release", "2023-06-12T13:25:51+00:00"),
        Entry("b1.7.3", "old_beta", "2011-07-07T22:00:00+00:00"),
        Entry("../x", "release", "2030-01-01T00:00:00+00:00"),
        Entry("a/b", "release", "2030-01-01T00:00:00+00:00"),
        Entry("C:x", "release", "2030-01-01T00:00:00+00:00"),
        Entry("ftp", "release", "2030-01-01T00:00:00+00:00", "file:///etc/passwd"),
        Entry("badsha", "release", "2030-01-01T00:00:00+00:00",
              "https://piston-meta.mojang.com/v1/x.json", "12345"),
        R"({"id":7,"type":"release","url":"https://a/"})",
    }));
    ASSERT_TRUE(list.Ok()) << list.GetError().Describe();
    EXPECT_EQ(list.Value().refused, 6u);
    // Sorted newest release time first: 1.20.1 (2023-06), 23w13a (2023-03), 1.19 (2022-06), b1.7.3
    // (2011).
    EXPECT_EQ(Ids(list.Value().versions),
              (std::vector<std::string>{"1.20.1", "23w13a", "1.19", "b1.7.3"}));
    // old_beta falls into neither Release nor Snapshot.
    EXPECT_EQ(Ids(FilterVersions(list.Value().versions, RemoteVersionKind::Release)),
              (std::vector<std::string>{"1.20.1", "1.19"}));
    EXPECT_EQ(Ids(FilterVersions(list.Value().versions, RemoteVersionKind::Snapshot)),
              (std::vector<std::string>{"23w13a"}));
    EXPECT_EQ(list.Value().versions[0].sha1, std::string(40, 'a'));
    EXPECT_EQ(list.Value().versions[0].releaseTime, "2023-06-12T13:25:51+00:00");

    // Empty, non-object, wrong-typed "versions", truncated and null input all fail as a whole.
    for (const char* broken : {"", "[]", "{\"versions\":{}}", "{\"versions\":[", "null"}) {
        EXPECT_FALSE(ParseVersionList(broken).Ok()) << broken;
    }
    // Kind names are exact, so "releases" is refused.
    EXPECT_FALSE(ParseRemoteVersionKind("releases").Ok());
    EXPECT_TRUE(ParseRemoteVersionKind("all").Ok());
}

TEST(FabricMeta, NewestStableLoaderAndProfileChecks) {
    const std::string loaders =
        R"([{"loader":{"version":"0.17.0-beta.1","stable":false}},)"
        R"({"loader":{"version":"0.16.9","stable":true}},{"loader":{"version":"0.16.8","stable":true}}])";
    // The unstable beta comes first in the service's answer and is skipped; of the two stable
    // loaders the expected one is 0.16.9.
    Result<std::string> newest = NewestStableFabricLoader(loaders, "1.20.1");
    ASSERT_TRUE(newest.Ok()) << newest.GetError().Describe();
    EXPECT_EQ(newest.Value(), "0.16.9");
    // No loaders, only unstable loaders, or an answer that is not an array are all errors.
    EXPECT_FALSE(NewestStableFabricLoader("[]", "1.0").Ok());
    EXPECT_FALSE(
        NewestStableFabricLoader(R"([{"loader":{"version":"0.1","stable":false}}])", "1.0").Ok());
    EXPECT_FALSE(NewestStableFabricLoader(R"({"loader":1})", "1.0").Ok());

    struct Row {
        const char* what;
        std::string profile;
        bool accepted;
    };
    const std::string good =
        R"({"id":"fabric-loader-0.16.9-1.20.1","inheritsFrom":"1.20.1","mainClass":"M",)"
        R"("libraries":[{"name":"a:b:1","url":"https://maven.fabricmc.net/"},{"name":"c:d:2"}]})";
    // The accepted profile has one library with an https URL and one with no URL. Each refused row
    // breaks one rule: id leaving versions/, absolute id, a parent other than the requested
    // version, no main class, a file: library URL, a nameless library, or no JSON at all.
    const Row rows[] = {
        {"as the service writes it", good, true},
        {"an id that leaves versions/",
         R"({"id":"../evil","inheritsFrom":"1.20.1","mainClass":"M"})", false},
        {"an absolute id", R"({"id":"/tmp/evil","inheritsFrom":"1.20.1","mainClass":"M"})", false},
        {"another parent", R"({"id":"f","inheritsFrom":"1.19","mainClass":"M"})", false},
        {"no main class", R"({"id":"f","inheritsFrom":"1.20.1"})", false},
        {"a library from a file",
         R"({"id":"f","inheritsFrom":"1.20.1","mainClass":"M","libraries":[{"name":"a:b:1","url":"file:///etc/"}]})",
         false},
        {"a library without a name",
         R"({"id":"f","inheritsFrom":"1.20.1","mainClass":"M","libraries":[{"url":"https://a/"}]})",
         false},
        {"not JSON", "<html>", false},
    };
    for (const Row& row : rows) {
        Result<FabricProfile> checked = CheckFabricProfile(row.profile, "1.20.1");
        EXPECT_EQ(checked.Ok(), row.accepted) << row.what;
    }
    EXPECT_EQ(CheckFabricProfile(good, "1.20.1").Value().id, "fabric-loader-0.16.9-1.20.1");
    // Space, slash and question mark are percent-encoded, so an id stays one URL path segment:
    // "1.14 Pre/1?" gives 1.14%20Pre%2F1%3F.
    EXPECT_EQ(UrlPathSegment("1.14 Pre/1?"), "1.14%20Pre%2F1%3F");
}

// ---- Installs against the local services ----

class Install : public ::testing::Test {
  protected:
    // The server is started over m_served and logs to m_logs. The game directory is m_game unless
    // a test calls UseGame again.
    void SetUp() override {
        ASSERT_TRUE(m_served.Ok() && m_game.Ok() && m_logs.Ok());
        m_server = std::make_unique<TestServer>(
            test::TestServerOptions{.root = m_served.Path().string(),
                                    .script = "download_server.py",
                                    .extraArgs = {"--log", m_logs / "server.log"}});
        ASSERT_TRUE(m_server->Ok());
        m_layout = std::make_unique<RemoteLayout>(m_served.Path().string(), *m_server);
        UseGame(m_game.Path().string());
    }

    // Points the context at `directory` and every service root at the local server: the version
    // list and Fabric meta at its root, assets below /assets/, libraries below /maven/.
    void UseGame(const std::string& directory) {
        m_context.gameDirectory = directory;
        m_options.versionListRoot = m_server->Url("/");
        m_options.fabricMetaRoot = m_server->Url("/");
        m_options.files.roots.assets = m_server->Url("/assets/");
        m_options.files.roots.libraries = m_server->Url("/maven/");
    }

    // Counts log lines containing the text, each line at most once. The default empty string
    // matches every line, giving the total number of requests.
    std::size_t Requests(const std::string& containing = "") const {
        std::size_t count = 0;
        for (const std::string& line : SplitLines(ReadWholeFile(m_logs / "server.log"))) {
            count += line.find(containing) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    // Text after the last newline is not returned, so only complete log lines are counted.
    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1) {
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    // Every file below `root` (relative paths), sorted.
    static std::vector<std::string> FilesBelow(const fs::path& root) {
        std::vector<std::string> files;
        std::error_code error;
        // The error_code form ends the walk on a missing root or unreadable entry instead of
        // throwing, so a missing root yields an empty list.
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file()) {
                files.push_back(fs::relative(it->path(), root).string());
            }
        }
        // Sorted so comparisons do not depend on directory iteration order.
        std::sort(files.begin(), files.end());
        return files;
    }

    TestTempDir m_served;
    TestTempDir m_game;
    TestTempDir m_logs;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<RemoteLayout> m_layout;
    // Shared by every call in a test; tests change service roots, callbacks and the cancel flag
    // between calls.
    GameContext m_context;
    InstallOptions m_options;
};

TEST_F(Install, TheListIsCachedForAnHourAndAStaleCacheStandsInForTheNetwork) {
    m_layout->AddVersion("1.0", "release", "2020-01-01T00:00:00+00:00",
                         m_layout->SimpleVersion("1.0", "client"));
    // The first listing fetches the list once, leaves the note empty and writes the cache file.
    Result<RemoteVersionListing> first = ListRemoteVersions(m_context, m_options);
    ASSERT_TRUE(first.Ok()) << first.GetError().Describe();
    EXPECT_EQ(Ids(first.Value().list.versions), std::vector<std::string>{"1.0"});
    EXPECT_TRUE(first.Value().note.empty());
    EXPECT_EQ(Requests("version_manifest_v2.json"), 1u);
    ASSERT_TRUE(fs::exists(VersionListCachePath(m_context)));

    // Within the hour: the cache, no request, even though the service now lists more.
    m_layout->AddVersion("1.1", "release", "2021-01-01T00:00:00+00:00",
                         m_layout->SimpleVersion("1.1", "client"));
    Result<RemoteVersionListing> second = ListRemoteVersions(m_context, m_options);
    ASSERT_TRUE(second.Ok());
    EXPECT_EQ(Ids(second.Value().list.versions), std::vector<std::string>{"1.0"});
    EXPECT_EQ(Requests("version_manifest_v2.json"), 1u);

    // Two hours later: asked again.
    const fs::path cache = VersionListCachePath(m_context);
    // The cache's age comes from its modification time. Backdating it two hours puts it past the
    // hour, so the next call fetches again.
    fs::last_write_time(cache, fs::file_time_type::clock::now() - std::chrono::hours(2));
    Result<RemoteVersionListing> third = ListRemoteVersions(m_context, m_options);
    ASSERT_TRUE(third.Ok());
    EXPECT_EQ(Ids(third.Value().list.versions), (std::vector<std::string>{"1.1", "1.0"}));
    EXPECT_EQ(Requests("version_manifest_v2.json"), 2u);

    // Old, and the service unreachable: the old copy, with a note saying so.
    fs::last_write_time(cache, fs::file_time_type::clock::now() - std::chrono::hours(2));
    // A port with nothing listening makes the fetch fail, so the old cache is returned with a
    // note.
    m_options.versionListRoot = "http://127.0.0.1:" + std::to_string(test::UnusedLocalPort()) + "/";
    Result<RemoteVersionListing> stale = ListRemoteVersions(m_context, m_options);
    ASSERT_TRUE(stale.Ok()) << stale.GetError().Describe();
    EXPECT_EQ(Ids(stale.Value().list.versions), (std::vector<std::string>{"1.1", "1.0"}));
    EXPECT_NE(stale.Value().note.find("the version list cannot be fetched"), std::string::npos)
        << stale.Value().note;

    // A broken answer never replaces the cache; with no cache at all the failure is an error.
    m_options.versionListRoot = m_server->Url("/fault/wrong/");
    // Backdated again so this call tries the network rather than reading the cache.
    fs::last_write_time(cache, fs::file_time_type::clock::now() - std::chrono::hours(2));
    Result<RemoteVersionListing> broken = ListRemoteVersions(m_context, m_options);
    ASSERT_TRUE(broken.Ok());
    EXPECT_FALSE(broken.Value().note.empty());
    EXPECT_EQ(Ids(broken.Value().list.versions), (std::vector<std::string>{"1.1", "1.0"}));
    // With the cache removed, the failed fetch is an error and writes nothing into the game
    // directory.
    fs::remove(cache);
    EXPECT_FALSE(ListRemoteVersions(m_context, m_options).Ok());
    EXPECT_EQ(FilesBelow(m_game.Path()), std::vector<std::string>{});
}

TEST_F(Install, AVersionAndFabricOverItPutEveryFileInPlace) {
    m_layout->AddVersion("1.0", "release", "2020-01-01T00:00:00+00:00",
                         m_layout->SimpleVersion("1.0", std::string(4000, 'c')));
    // The beta is not stable, so 0.2.0 is the newest stable loader. Only 0.2.0's profile is
    // served.
    m_layout->AddFabric("1.0", {{"0.3.0-beta", false}, {"0.2.0", true}, {"0.1.0", true}});
    m_layout->AddFabricProfile("1.0", "0.2.0", m_layout->FabricProfile("1.0", "0.2.0", "f.Main"));
    std::vector<InstallStep> steps;
    // Records install steps in the order they are reported.
    m_options.step = [&](InstallStep step) { steps.push_back(step); };

    // Fabric first: the official version under it is installed on the way.
    Result<InstallReport> fabric = InstallFabric(m_context, "1.0", "", m_options);
    ASSERT_TRUE(fabric.Ok()) << fabric.GetError().Describe();
    EXPECT_EQ(fabric.Value().versionId, "fabric-loader-0.2.0-1.0");
    // The Fabric profile is reported first and the file downloads last, though the official
    // version is installed in between.
    EXPECT_EQ(steps.front(), InstallStep::FabricProfile);
    EXPECT_EQ(steps.back(), InstallStep::Files);
    // Exactly eight files: the cached list, the asset index and its one object under its hash's
    // first two hex digits, the loader and library jars, and both versions' files.
    EXPECT_EQ(FilesBelow(m_game.Path()),
              (std::vector<std::string>{
                  "assets/indexes/1.0.json",
                  "assets/objects/" + Sha1Hex("one").substr(0, 2) + "/" + Sha1Hex("one"),
                  "cache/version_manifest_v2.json",
                  "libraries/net/fabricmc/fabric-loader/0.2.0/fabric-loader-0.2.0.jar",
                  "libraries/org/x/y/1/y-1.jar",
                  "versions/1.0/1.0.jar",
                  "versions/1.0/1.0.json",
                  "versions/fabric-loader-0.2.0-1.0/fabric-loader-0.2.0-1.0.json",
              }));
    EXPECT_EQ(ReadWholeFile(m_game / "versions/1.0/1.0.jar"), std::string(4000, 'c'));
    EXPECT_EQ(ReadWholeFile(m_game / "libraries/net/fabricmc/fabric-loader/0.2.0/"
                                     "fabric-loader-0.2.0.jar"),
              "fabric loader 0.2.0");

    // The same again asks for nothing but what says which loader is newest.
    const std::size_t before = Requests();
    // Installing the same version again makes no request: the list comes from the cache and
    // present files are not fetched.
    ASSERT_TRUE(InstallVersion(m_context, "1.0", m_options).Ok());
    EXPECT_EQ(Requests(), before);
    ASSERT_TRUE(InstallFabric(m_context, "1.0", "0.2.0", m_options).Ok());
    EXPECT_EQ(Requests(), before + 1);  // the profile
}

TEST_F(Install, AVersionJsonOfAnotherSha1IsRefusedWithNothingWritten) {
    // The list gives the version JSON the SHA-1 of other text, so the download cannot match. The
    // error names that expected hash, and only the list cache gets written.
    m_layout->AddVersion("1.0", "release", "2020-01-01T00:00:00+00:00",
                         m_layout->SimpleVersion("1.0", "client"), Sha1Hex("something else"));
    Result<InstallReport> done = InstallVersion(m_context, "1.0", m_options);
    ASSERT_FALSE(done.Ok());
    const std::string error = done.GetError().Describe();
    EXPECT_NE(error.find(Sha1Hex("something else")), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(m_game / "versions/1.0"));
    EXPECT_EQ(FilesBelow(m_game.Path()),
              std::vector<std::string>{"cache/version_manifest_v2.json"});
}

TEST_F(Install, NamesThatLeaveTheirFolderAreRefusedWithNothingWritten) {
    m_layout->AddVersion("1.0", "release", "2020-01-01T00:00:00+00:00",
                         m_layout->SimpleVersion("1.0", "client"));
    // The list's own "../x" entry is left out, so it cannot be installed by its id either.
    m_layout->AddVersion("../x", "release", "2020-01-01T00:00:00+00:00", "{}");
    // Each id is refused by both installs, including "..", an absolute path and the empty id.
    for (const char* id : {"../x", "..", "a/b", "/tmp/x", ""}) {
        EXPECT_FALSE(InstallVersion(m_context, id, m_options).Ok()) << id;
        EXPECT_FALSE(InstallFabric(m_context, id, "", m_options).Ok()) << id;
    }
    // A loader version that is a path is refused too.
    EXPECT_FALSE(InstallFabric(m_context, "1.0", "../0.1", m_options).Ok());
    // A profile whose id leaves versions/: refused before the official version is installed.
    m_layout->AddFabric("1.0", {{"0.1.0", true}});
    // The profile's id climbs two levels, which would land beside the game directory.
    m_layout->AddFabricProfile("1.0", "0.1.0",
                               R"({"id":"../../evil","inheritsFrom":"1.0","mainClass":"M"})");
    Result<InstallReport> evil = InstallFabric(m_context, "1.0", "", m_options);
    ASSERT_FALSE(evil.Ok());
    EXPECT_NE(evil.GetError().Describe().find("../../evil"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_game / "versions"));
    EXPECT_FALSE(fs::exists(m_game.Path().parent_path() / "evil"));
    EXPECT_EQ(Requests("v1/packages"), 0u);
}

// The window's cancel button, pressed while the client jar trickles in: the install ends with
// that reason, leaving the whole JSON and no temporary file; a second install completes.
TEST_F(Install, ACancelStopsSoonAndLeavesNoTemporaryFile) {
    // A 100-byte client served through the trickle fault path, so the download is still running
    // when progress is first reported.
    m_layout->AddVersion("1.0", "release", "2020-01-01T00:00:00+00:00",
                         m_layout->SimpleVersion("1.0", std::string(100, 'c'), "/fault/trickle/"));
    std::atomic<bool> cancel{false};
    m_options.files.cancel = &cancel;
    // The first progress report sets the flag, so cancellation happens during the jar download.
    m_options.files.progress = [&](const DownloadProgress&) { cancel = true; };
    Result<InstallReport> stopped = InstallVersion(m_context, "1.0", m_options);
    ASSERT_FALSE(stopped.Ok());
    EXPECT_EQ(stopped.GetError().Describe(), "the install was cancelled");
    // The JSON was written before the cancel and is whole; the jar was never given its final name.
    EXPECT_TRUE(fs::exists(m_game / "versions/1.0/1.0.json"));
    EXPECT_FALSE(fs::exists(m_game / "versions/1.0/1.0.jar"));
    for (const std::string& file : FilesBelow(m_game.Path())) {
        EXPECT_EQ(file.find(".tavrin-part"), std::string::npos) << file;
    }
    // Both are cleared because the progress callback would cancel the retry at its first report.
    m_options.files.cancel = nullptr;
    m_options.files.progress = nullptr;
    ASSERT_TRUE(InstallVersion(m_context, "1.0", m_options).Ok());
    EXPECT_EQ(ReadWholeFile(m_game / "versions/1.0/1.0.jar"), std::string(100, 'c'));
}

// A disk that fills up mid-install: a clear error and no partial file under a final name or
// left behind. Needs a small tmpfs, which only root may mount.
TEST_F(Install, AFullDiskGivesAClearErrorAndLeavesNothingPartial) {
    TestTempDir mountPoint;
    ASSERT_TRUE(mountPoint.Ok());
    // The 2 MiB tmpfs is mounted over the temporary directory. Any failure to mount skips the test
    // rather than failing it.
    if (::mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, "size=2m") != 0) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno)
                     << "); the full-disk install needs root and mount permission";
    }
    // Unmounts at scope end, even after a failed assertion. MNT_DETACH works even while files stay
    // open. Declared after mountPoint, so it is destroyed first and the mount is gone before the
    // directory is removed.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.Path().string()};

    // 3 MiB cannot fit on the 2 MiB filesystem. Each byte is derived from its index, so the
    // content is not one repeated byte.
    std::string client(3 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < client.size(); ++i) {
        client[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    m_layout->AddVersion("big", "release", "2020-01-01T00:00:00+00:00",
                         m_layout->SimpleVersion("big", client));
    // Only the game directory moves onto the tmpfs; the service roots stay the same.
    UseGame(mountPoint.Path().string());
    Result<InstallReport> done = InstallVersion(m_context, "big", m_options);
    ASSERT_FALSE(done.Ok());
    const std::string error = done.GetError().Describe();
    // The error names the jar and carries the system's text for a full device.
    EXPECT_NE(error.find("big.jar"), std::string::npos) << error;
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    // What is there is whole: the list, the version's JSON and the small files; no jar and no
    // temporary file.
    for (const std::string& file : FilesBelow(mountPoint.Path())) {
        EXPECT_EQ(file.find(".tavrin-part"), std::string::npos) << file;
        EXPECT_NE(file, "versions/big/big.jar");
    }
    // The version JSON was written before the jar and must survive whole.
    EXPECT_TRUE(fs::exists(mountPoint.Path() / "versions/big/big.json"));
}

}  // namespace
}  // namespace tavrin
