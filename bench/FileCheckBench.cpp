// The check before a launch of an installed version shaped like 1.20.1: the real 1.20.1
// manifest, its Linux libraries and client jar, the logging configuration, an asset index of
// 3,587 entries (3,564 objects) and every object, all present with the right size (sparse
// files, so the folder costs no disk). Nothing is missing, so nothing is fetched: what is
// measured is listing what the version needs and finding each file on disk, with the
// directory entries in the cache.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "common/Sha1.h"
#include "launch/CompleteVersion.h"
#include "launch/Rules.h"
#include "launch/VersionFiles.h"
#include "launch/VersionManifest.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kVersion = "1.20.1";
constexpr std::size_t kIndexBytes = 412176;  // the size the manifest gives its asset index
constexpr int kObjects = 3564;
constexpr int kNamesAgain = 23;

// A file of `size` bytes that holds no disk blocks.
void Sparse(const std::string& path, std::uint64_t size) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream{path};
    if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0) {
        std::abort();
    }
}

class InstalledVersion {
  public:
    InstalledVersion() {
        std::string pattern = (fs::temp_directory_path() / "tavrin-bench-check-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_root = pattern;
        m_context.gameDirectory = m_root;
        const fs::path versions = fs::path(m_root) / "versions" / kVersion;
        fs::create_directories(versions);
        fs::copy_file(fs::path(TAVRIN_BENCH_DATA) / "manifests" / kVersion /
                          (std::string(kVersion) + ".json"),
                      versions / (std::string(kVersion) + ".json"));
        m_manifests = tavrin::LaunchManifests::Resolve(m_context, kVersion).Value();

        // The index: sizes spread like the real objects', names like theirs, padded to the
        // size the manifest gives.
        std::mt19937 random(1201);
        std::lognormal_distribution<double> sizes(9.2, 1.42);
        std::string index = "{\"objects\":{";
        std::vector<std::string> hashes;
        for (int i = 0; i < kObjects + kNamesAgain; ++i) {
            std::string hash;
            std::uint64_t size = 0;
            if (i < kObjects) {
                hash = tavrin::Sha1Hex("object " + std::to_string(i));
                hashes.push_back(hash);
                size = static_cast<std::uint64_t>(sizes(random)) + 1;
            } else {
                hash = hashes[random() % hashes.size()];
            }
            index += (i == 0 ? "\"" : ",\"") + std::string("minecraft/sounds/block/s") +
                     std::to_string(i) + ".ogg\":{\"hash\":\"" + hash +
                     "\",\"size\":" + std::to_string(size) + "}";
        }
        index += "}}";
        index.resize(kIndexBytes, ' ');
        const std::string indexPath = m_root + "/assets/indexes/5.json";
        fs::create_directories(fs::path(indexPath).parent_path());
        std::ofstream(indexPath, std::ios::binary) << index;

        const auto environment = tavrin::HostRuleEnvironment(m_context.Conventions());
        auto files = tavrin::ListVersionFiles(m_context, m_manifests, environment).Value();
        auto objects = tavrin::ListAssetObjects(m_context, m_manifests, index).Value();
        files.insert(files.end(), objects.begin(), objects.end());
        for (const tavrin::GameFile& file : files) {
            if (file.path != indexPath) {
                Sparse(file.path, file.size);
            }
        }
        m_fileCount = files.size();
    }
    ~InstalledVersion() {
        std::error_code error;
        fs::remove_all(m_root, error);
    }

    const tavrin::GameContext& Context() const { return m_context; }
    const tavrin::LaunchManifests& Manifests() const { return m_manifests; }
    std::size_t FileCount() const { return m_fileCount; }

  private:
    std::string m_root;
    tavrin::GameContext m_context;
    tavrin::LaunchManifests m_manifests;
    std::size_t m_fileCount = 0;
};

InstalledVersion& Installed() {
    static InstalledVersion installed;
    return installed;
}

// The file step as the launch road runs it, on the manifests it has already read.
void BM_CheckInstalledVersion(benchmark::State& state) {
    const InstalledVersion& installed = Installed();
    tavrin::CompletionOptions options;
    options.roots.libraries = options.roots.assets = "http://127.0.0.1:9/";  // never asked
    for (auto _ : state) {
        auto done =
            tavrin::CompleteVersionFiles(installed.Context(), installed.Manifests(), options);
        if (!done || done.Value().fetched != 0) {
            state.SkipWithError("the installed version was not complete");
            break;
        }
    }
    state.counters["files"] = static_cast<double>(installed.FileCount());
}
BENCHMARK(BM_CheckInstalledVersion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
