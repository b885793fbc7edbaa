/*
 * Tests of DownloadFiles against two local HTTP test servers that share one served folder. Each
 * server logs the requests it gets to its own file, and the official one can send clients on to
 * the other. Each test builds DownloadItems from sources, a target path, and the size and SHA-1 of
 * the expected bytes, then runs the download. Afterwards it checks that the target holds exactly
 * those bytes or does not exist, that no temporary file is left, and how many requests the
 * official server saw.
 */
#include "net/Downloads.h"

#include "common/Sha1.h"
#include "support/TestServer.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::TestServer;
using test::TestTempDir;
using test::WriteWholeFile;

// Files are fetched from two servers over one folder of files: "official" and "other" (a
// mirror, or a redirect's target). Each logs what it was asked.
class Downloads : public ::testing::Test {
  protected:
    void SetUp() override {
        // The three scratch directories must exist before any file or server uses them.
        ASSERT_TRUE(m_served.Ok() && m_target.Ok() && m_logs.Ok());
        // Bytes that vary, so a changed or missing byte changes the hash.
        for (int i = 0; i < 3000; ++i) {
            // For example, i = 1 gives 131, and i = 7 gives 7 * 131 + 1 = 918, which is kept to
            // its low byte, 150.
            m_bytes += static_cast<char>((i * 131 + i / 7) & 0xFF);
        }
        WriteWholeFile(m_served / "objects/ab/file.bin", m_bytes);
        // The other server starts first because the official one is given its URL.
        m_other = std::make_unique<TestServer>(
            test::TestServerOptions{.root = m_served.Path().string(),
                                    .script = "download_server.py",
                                    .extraArgs = {"--log", m_logs / "other.log"}});
        ASSERT_TRUE(m_other->Ok());
        m_official = std::make_unique<TestServer>(test::TestServerOptions{
            .root = m_served.Path().string(),
            .script = "download_server.py",
            .extraArgs = {"--log", m_logs / "official.log", "--other", m_other->Url("")}});
        ASSERT_TRUE(m_official->Ok());
    }

    DownloadItem Item(std::vector<DownloadSource> sources) const {
        // The target lies several folders deep under m_target, and none of them exist yet.
        return DownloadItem{std::move(sources), m_target / "game/objects/ab/file.bin",
                            m_bytes.size(), Sha1Hex(m_bytes)};
    }

    DownloadOptions QuickOptions() const {
        DownloadOptions options;
        // A 50 ms first backoff and a 2-second stall limit keep the retry and stall rows quick.
        options.firstBackoff = std::chrono::milliseconds(50);
        options.stallSeconds = 2;
        return options;
    }

    // The request lines a server logged: path, tab, User-Agent.
    std::vector<std::string> Requests(const std::string& server) const {
        std::vector<std::string> lines;
        std::string text = ReadWholeFile(m_logs / (server + ".log"));
        // An empty log gives no lines.
        for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
        }
        return lines;
    }

    // No temporary or other stray file beside the final one.
    void ExpectNoStrayFile() const {
        std::error_code ignored;
        // Any regular file named other than file.bin fails the test; an unreadable target gives no
        // entries rather than throwing.
        for (const auto& entry : fs::recursive_directory_iterator(m_target.Path(), ignored)) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(entry.path().filename(), "file.bin") << entry.path();
            }
        }
    }

    TestTempDir m_served;
    TestTempDir m_target;
    TestTempDir m_logs;
    std::string m_bytes;
    // The servers are declared after the directories, so they are destroyed first and stop before
    // their folders are removed.
    std::unique_ptr<TestServer> m_other;
    std::unique_ptr<TestServer> m_official;
};

struct FaultRow {
    const char* name;
    std::string officialMode;  // "" : the plain path
    std::string mirrorMode;    // "-": no mirror source; else its fault mode at "other"
    bool succeeds;
    std::vector<std::string> errorPieces;
    std::size_t officialRequests;  // how many the official server saw
};

class DownloadFaults : public Downloads, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(DownloadFaults, LeaveTheWholeFileOrNothing) {
    const FaultRow& row = GetParam();
    // An empty mode gives the plain path; any other mode puts /fault/<mode> in front of it, as in
    // /fault/short1/objects/ab/file.bin.
    auto url = [](const TestServer& server, const std::string& mode) {
        return server.Url(mode.empty() ? "/objects/ab/file.bin"
                                       : "/fault/" + mode + "/objects/ab/file.bin");
    };
    std::vector<DownloadSource> sources;
    // A mirror source, when the row has one, comes before the official source.
    if (row.mirrorMode != "-") {
        sources.push_back({url(*m_other, row.mirrorMode), true});
    }
    sources.push_back({url(*m_official, row.officialMode), false});
    const DownloadItem item = Item(sources);

    Result<void> done = DownloadFiles({item}, QuickOptions());

    EXPECT_EQ(done.Ok(), row.succeeds) << (done ? "" : done.GetError().Describe());
    if (row.succeeds) {
        EXPECT_EQ(ReadWholeFile(item.path), m_bytes);
    } else {
        EXPECT_FALSE(fs::exists(item.path));
        const std::string said = done.GetError().Describe();
        for (const std::string& piece : row.errorPieces) {
            EXPECT_NE(said.find(piece), std::string::npos) << piece << " not in: " << said;
        }
    }
    ExpectNoStrayFile();
    const std::vector<std::string> official = Requests("official");
    // Every request the official server logged must carry the launcher's User-Agent, retries
    // included.
    EXPECT_EQ(official.size(), row.officialRequests);
    for (const std::string& line : official) {
        EXPECT_NE(line.find("\tTavrinLauncher/1.9.1"), std::string::npos) << line;
    }
}

// Request counts trace the retries: short1 fails once and succeeds on the second request, short
// fails on all four requests, and a wrong checksum or a 404 gets just the one request. With the
// mirror at fault, the official server still sees only one request.
INSTANTIATE_TEST_SUITE_P(
    Server, DownloadFaults,
    ::testing::Values(FaultRow{"Plain", "", "-", true, {}, 1},
                      FaultRow{"WrongBytesEverywhere",
                               "wrong",
                               "wrong",
                               false,
                               {"file.bin", "checksum mismatch", "expected SHA-1 "},
                               1},
                      FaultRow{"BodyCutShortOnce", "short1", "-", true, {}, 2},
                      FaultRow{
                          "BodyAlwaysCutShort", "short", "-", false, {"file.bin", "broken off"}, 4},
                      FaultRow{"StallMidBodyOnce", "stall1", "-", true, {}, 2},
                      FaultRow{"TooManyRequestsWithRetryAfter", "429once", "-", true, {}, 2},
                      FaultRow{"ServerErrorThenFine", "500once", "-", true, {}, 2},
                      FaultRow{"NotFoundAtMirrorFineAtOfficial", "", "404", true, {}, 1},
                      FaultRow{"ServerErrorAtMirrorGoesOnAtOnce", "", "500", true, {}, 1},
                      FaultRow{"NotFoundEverywhere", "404", "404", false, {"HTTP status 404"}, 1},
                      FaultRow{"RedirectToAnotherHost", "redirect", "-", true, {}, 1},
                      FaultRow{"Trickle", "trickle", "-", true, {}, 1}),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return info.param.name; });

TEST_F(Downloads, TheWrongHashIsNamedWithBothDigests) {
    // The wrong mode is expected to send the bytes with the first one inverted, so the message
    // must name both the expected digest and the digest of changed.
    DownloadItem item = Item({{m_official->Url("/fault/wrong/objects/ab/file.bin"), false}});
    std::string changed = m_bytes;
    changed[0] = static_cast<char>(changed[0] ^ 0xFF);
    Result<void> done = DownloadFiles({item}, QuickOptions());
    ASSERT_FALSE(done.Ok());
    const std::string said = done.GetError().Describe();
    EXPECT_NE(said.find(item.sha1), std::string::npos) << said;
    EXPECT_NE(said.find(Sha1Hex(changed)), std::string::npos) << said;
}

TEST_F(Downloads, ManyFilesInParallelWithProgressToTheEnd) {
    std::vector<DownloadItem> items;
    for (int i = 0; i < 300; ++i) {
        // Each object differs in length: i = 3 gives object 3xxx, which is 11 bytes.
        const std::string bytes = "object " + std::to_string(i) + std::string(i, 'x');
        const std::string hash = Sha1Hex(bytes);
        // Objects are stored under the first two hex digits of their hash, both on the server and
        // at the target.
        WriteWholeFile(m_served / ("objects/" + hash.substr(0, 2) + "/" + hash), bytes);
        items.push_back({{{m_official->Url("/objects/" + hash.substr(0, 2) + "/" + hash), false}},
                         m_target / ("assets/objects/" + hash.substr(0, 2) + "/" + hash),
                         bytes.size(),
                         hash});
    }
    DownloadOptions options = QuickOptions();
    DownloadProgress last;
    // Only the last report is kept, so it must show all 300 files and all bytes done.
    options.progress = [&last](const DownloadProgress& progress) { last = progress; };
    Result<void> done = DownloadFiles(items, options);
    ASSERT_TRUE(done.Ok()) << done.GetError().Describe();
    for (const DownloadItem& item : items) {
        EXPECT_EQ(Sha1Hex(ReadWholeFile(item.path)), item.sha1);
    }
    EXPECT_EQ(last.filesDone, 300u);
    EXPECT_EQ(last.filesTotal, 300u);
    EXPECT_EQ(last.bytesDone, last.bytesTotal);
}

TEST_F(Downloads, HttpsWithTheTestsAuthority) {
    TestTempDir certs;
    std::string cert, key;
    // The same certificate later serves as the trusted authority file.
    ASSERT_TRUE(test::CreateTestCertificate(certs, cert, key));
    TestServer secure({.root = m_served.Path().string(),
                       .certFile = cert,
                       .keyFile = key,
                       .script = "download_server.py",
                       .extraArgs = {"--log", m_logs / "secure.log"}});
    ASSERT_TRUE(secure.Ok());
    DownloadItem item = Item({{secure.Url("/objects/ab/file.bin"), false}});
    DownloadOptions options = QuickOptions();
    // Without that authority the connection must fail and leave no file behind.
    Result<void> untrusted = DownloadFiles({item}, options);
    EXPECT_FALSE(untrusted.Ok());
    EXPECT_FALSE(fs::exists(item.path));
    options.trustedCaFile = cert;
    Result<void> trusted = DownloadFiles({item}, options);
    ASSERT_TRUE(trusted.Ok()) << trusted.GetError().Describe();
    EXPECT_EQ(ReadWholeFile(item.path), m_bytes);
}

TEST_F(Downloads, CancelLeavesNoTemporaryFile) {
    DownloadItem item = Item({{m_official->Url("/fault/stall/objects/ab/file.bin"), false}});
    std::atomic<bool> cancel{false};
    DownloadOptions options = QuickOptions();
    // 30 seconds keeps the stall limit from ending the download before the cancel does.
    options.stallSeconds = 30;
    options.cancel = &cancel;
    // Cancelled once the first half of the body has reached the temporary file.
    options.progress = [&cancel](const DownloadProgress& progress) {
        if (progress.bytesDone > 0) {
            cancel = true;
        }
    };
    Result<void> done = DownloadFiles({item}, options);
    ASSERT_FALSE(done.Ok());
    EXPECT_NE(done.GetError().Describe().find("cancelled"), std::string::npos);
    EXPECT_FALSE(fs::exists(item.path));
    // The temporary path is checked too, since the cancel lands while bytes are still in it.
    EXPECT_FALSE(fs::exists(DownloadTemporaryPath(item.path)));
}

}  // namespace
}  // namespace tavrin
