// The download engine over the WinHTTP transport, against the fault-mode file servers that
// with-download-servers.sh runs on the Linux side. The files land in a folder named in
// Chinese; bodies are streamed to the temporary file as they arrive.
#include "net/Downloads.h"

#include "common/Sha1.h"
#include "platform/FileCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(FilesystemPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::error_code ignored;
    fs::create_directories(FilesystemPath(path).parent_path(), ignored);
    std::ofstream out(FilesystemPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

class WinHttpDownloads : public ::testing::Test {
  protected:
    void SetUp() override {
        m_served = Environment("TAVRIN_TEST_SERVED");
        m_logs = Environment("TAVRIN_TEST_LOGS");
        m_official = "http://127.0.0.1:" + Environment("TAVRIN_TEST_OFFICIAL_PORT");
        m_mirror = "http://127.0.0.1:" + Environment("TAVRIN_TEST_MIRROR_PORT");
        ASSERT_FALSE(m_served.empty()) << "run through with-download-servers.sh";
        const fs::path base =
            fs::temp_directory_path() / FilesystemPath("下载 测试 " + std::to_string(std::rand()));
        m_target = Utf8PathText(base);
        ASSERT_TRUE(fs::create_directories(base));
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(FilesystemPath(m_target), ignored);
    }

    // A file the servers hold at `name`, and the item that fetches it into the target folder
    // from `sources` (paths below the servers' roots, official or mirror).
    DownloadItem Served(const std::string& name, const std::string& bytes,
                        std::vector<DownloadSource> sources) {
        WriteAll(m_served + "\\" + name, bytes);
        return DownloadItem{std::move(sources), m_target + "\\游戏\\" + name, bytes.size(),
                            Sha1Hex(bytes)};
    }

    DownloadOptions QuickOptions() const {
        DownloadOptions options;
        options.firstBackoff = std::chrono::milliseconds(50);
        options.stallSeconds = 5;
        return options;
    }

    // How many requests a server's log holds for paths ending in `name`.
    std::size_t Requests(const std::string& server, const std::string& name) const {
        const std::string log = ReadAll(m_logs + "\\" + server + ".log");
        std::size_t count = 0;
        for (std::size_t start = 0, end; start < log.size(); start = end + 1) {
            end = log.find('\n', start);
            const std::string line = log.substr(start, end - start);
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos && line.substr(0, tab).ends_with("/" + name)) {
                ++count;
                EXPECT_EQ(line.substr(tab + 1), "TavrinLauncher/1.9.1") << line;
            }
        }
        return count;
    }

    // Only the final files in the target folder: no temporary file anywhere.
    std::vector<std::string> FilesLeft() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry :
             fs::recursive_directory_iterator(FilesystemPath(m_target), ignored)) {
            if (entry.is_regular_file()) {
                names.push_back(Utf8PathText(entry.path().filename()));
            }
        }
        return names;
    }

    std::string m_served;
    std::string m_logs;
    std::string m_official;
    std::string m_mirror;
    std::string m_target;
};

TEST_F(WinHttpDownloads, SeveralFilesOneOfThemLargeArriveWhole) {
    // Larger than anything a transfer may hold in memory at once.
    const std::string large = Bytes(6 * 1024 * 1024 + 17, 1);
    std::vector<DownloadItem> items = {
        Served("large.bin", large, {{m_official + "/large.bin", false}})};
    for (int i = 0; i < 12; ++i) {
        const std::string name = "small-" + std::to_string(i) + ".bin";
        items.push_back(
            Served(name, Bytes(1000 + i * 333, 10 + i), {{m_official + "/" + name, false}}));
    }
    DownloadOptions options = QuickOptions();
    DownloadProgress last;
    options.progress = [&last](const DownloadProgress& progress) { last = progress; };

    Result<void> done = DownloadFiles(items, options);

    ASSERT_TRUE(done.Ok()) << done.GetError().Describe();
    for (const DownloadItem& item : items) {
        EXPECT_EQ(Sha1Hex(ReadAll(item.path)), item.sha1) << item.path;
    }
    EXPECT_EQ(ReadAll(items[0].path), large);
    EXPECT_EQ(last.filesDone, items.size());
    EXPECT_EQ(last.bytesDone, last.bytesTotal);
    EXPECT_EQ(FilesLeft().size(), items.size());
    EXPECT_EQ(Requests("official", "large.bin"), 1u);
}

struct FaultRow {
    const char* name;
    std::string officialMode;  // "": the plain path
    std::string mirrorMode;    // "-": no mirror source; else its fault mode at the mirror
    bool succeeds;
    std::string errorPiece;
    std::size_t officialRequests;
    std::size_t mirrorRequests;
};

class WinHttpDownloadFaults : public WinHttpDownloads,
                              public ::testing::WithParamInterface<FaultRow> {};

TEST_P(WinHttpDownloadFaults, LeaveTheWholeFileOrNothing) {
    const FaultRow& row = GetParam();
    // A name of the row's own: the servers count the requests of each path.
    const std::string name = std::string(row.name) + ".bin";
    auto at = [&name](const std::string& root, const std::string& mode) {
        return root + (mode.empty() ? "/" : "/fault/" + mode + "/") + name;
    };
    std::vector<DownloadSource> sources;
    if (row.mirrorMode != "-") {
        sources.push_back({at(m_mirror, row.mirrorMode), true});
    }
    sources.push_back({at(m_official, row.officialMode), false});
    const std::string bytes = Bytes(300 * 1024, 7);
    const DownloadItem item = Served(name, bytes, sources);

    Result<void> done = DownloadFiles({item}, QuickOptions());

    EXPECT_EQ(done.Ok(), row.succeeds) << (done ? "" : done.GetError().Describe());
    if (row.succeeds) {
        EXPECT_EQ(ReadAll(item.path), bytes);
        EXPECT_EQ(FilesLeft(), std::vector<std::string>{name});
    } else {
        const std::string said = done.GetError().Describe();
        EXPECT_NE(said.find(row.errorPiece), std::string::npos) << said;
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_TRUE(FilesLeft().empty());
    }
    EXPECT_EQ(Requests("official", name), row.officialRequests);
    EXPECT_EQ(Requests("mirror", name), row.mirrorRequests);
}

INSTANTIATE_TEST_SUITE_P(
    Server, WinHttpDownloadFaults,
    ::testing::Values(FaultRow{"WrongBytesEverywhere", "wrong", "wrong", false, "checksum mismatch",
                               1, 1},
                      FaultRow{"ServerErrorThenFine", "500once", "-", true, "", 2, 0},
                      FaultRow{"NotFoundAtMirrorFineAtOfficial", "", "404", true, "", 1, 1},
                      FaultRow{"BodyCutShortOnce", "short1", "-", true, "", 2, 0},
                      FaultRow{"RedirectToAnotherHost", "redirect", "-", true, "", 1, 1}),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return info.param.name; });

TEST_F(WinHttpDownloads, ACancelMidBodyLeavesNoTemporaryFile) {
    const std::string bytes = Bytes(200 * 1024, 3);
    // The server sends half the body, then nothing for a minute.
    const DownloadItem item =
        Served("stalled.bin", bytes, {{m_official + "/fault/stall/stalled.bin", false}});
    std::atomic<bool> cancel{false};
    DownloadOptions options = QuickOptions();
    options.stallSeconds = 30;
    options.cancel = &cancel;
    // Cancelled once part of the body has reached the temporary file: it is streamed there,
    // not held until the transfer ends.
    bool partWasOnDisk = false;
    options.progress = [&](const DownloadProgress& progress) {
        if (progress.bytesDone > 0 && !cancel) {
            partWasOnDisk = fs::exists(FilesystemPath(DownloadTemporaryPath(item.path)));
            cancel = true;
        }
    };
    const auto start = std::chrono::steady_clock::now();

    Result<void> done = DownloadFiles({item}, options);

    ASSERT_FALSE(done.Ok());
    EXPECT_NE(done.GetError().Describe().find("cancelled"), std::string::npos);
    EXPECT_TRUE(partWasOnDisk);
    EXPECT_TRUE(FilesLeft().empty());
    // The cancel does not wait for the stalled server.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace tavrin
