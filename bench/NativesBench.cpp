// Unpacking a realistic set of native jars (six jars, about 5 MB unpacked: shared libraries
// of mixed random and repetitive bytes, a few small files and a META-INF folder each) into an
// empty natives folder, against `unzip -o -q` of the same jars in the same run, and the
// common case of a folder that already holds them.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "launch/Natives.h"
#include "platform/Process.h"

namespace {

namespace fs = std::filesystem;

// Bytes that compress about as well as a shared library: runs of random bytes between
// repetitive stretches.
std::string LibraryBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        std::size_t run = 64 + random() % 512;
        if (random() % 2 == 0) {
            for (std::size_t i = 0; i < run; ++i) {
                bytes.push_back(static_cast<char>(random() & 0xff));
            }
        } else {
            const char* text = "\0\0\0\0GLIBC_2.2.5\0Java_org_lwjgl_opengl_GL11_nglBegin\0";
            for (std::size_t i = 0; i < run; ++i) {
                bytes.push_back(text[i % 52]);
            }
        }
    }
    bytes.resize(size);
    return bytes;
}

bool WriteJar(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& files) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return false;
    }
    zip_dir_add(archive, "META-INF", 0);
    for (const auto& [name, content] : files) {
        void* copy = std::malloc(content.size() + 1);
        std::memcpy(copy, content.data(), content.size());
        zip_source_t* source = zip_source_buffer(archive, copy, content.size(), 1);
        if (zip_file_add(archive, name.c_str(), source, 0) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

// The jars, made once per run in a folder removed at the end.
struct NativeJars {
    std::string root;
    std::vector<std::string> jars;
    std::size_t unpackedBytes = 0;

    NativeJars() {
        std::string pattern = (fs::temp_directory_path() / "tavrin-bench-natives-XXXXXX").string();
        root = ::mkdtemp(pattern.data()) ? pattern : "";
        const std::size_t sizes[] = {1600000, 1100000, 900000, 700000, 500000, 300000};
        unsigned seed = 1;
        for (std::size_t size : sizes) {
            std::string name = "lib" + std::to_string(seed);
            std::vector<std::pair<std::string, std::string>> files = {
                {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nCreated-By: bench\r\n\r\n"},
                {"META-INF/" + name + ".SHA1", LibraryBytes(40, seed + 100)},
                {name + ".so", LibraryBytes(size, seed)},
                {name + "-helper.so", LibraryBytes(size / 10, seed + 50)},
            };
            for (const auto& file : files) {
                unpackedBytes += file.second.size();
            }
            std::string jar = root + "/" + name + "-natives-linux-64.jar";
            if (WriteJar(jar, files)) {
                jars.push_back(jar);
            }
            ++seed;
        }
    }
    ~NativeJars() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

const NativeJars& Jars() {
    static NativeJars jars;
    return jars;
}

void FreshFolder(const std::string& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
}

bool UnpackAll(const std::string& folder) {
    tavrin::NativesReport report;
    for (const auto& jar : Jars().jars) {
        tavrin::UnpackNativeJar(jar, folder, report);
    }
    return report.skippedEntries.empty() && report.missingJars.empty();
}

bool UnzipAll(const std::string& folder) {
    for (const auto& jar : Jars().jars) {
        auto unzip = tavrin::Process::Start({"/usr/bin/unzip", "-o", "-q", jar, "-d", folder}, {});
        if (!unzip) {
            return false;
        }
        char sink[256];
        while (unzip.Value().ReadSome(sink, sizeof sink).ValueOr(0) > 0) {
        }
        if (unzip.Value().WaitForExit().ValueOr(-1) != 0) {
            return false;
        }
    }
    return true;
}

// Both ways in the same run, each into an empty folder; the ratio says how much faster the
// launcher's own unpacking is.
void BM_NativesIntoEmptyFolder(benchmark::State& state) {
    const std::string ours = Jars().root + "/ours";
    const std::string theirs = Jars().root + "/unzip";
    double oursSeconds = 0;
    double unzipSeconds = 0;
    for (auto _ : state) {
        FreshFolder(ours);
        FreshFolder(theirs);
        auto start = std::chrono::steady_clock::now();
        if (!UnpackAll(ours)) {
            state.SkipWithError("unpacking failed");
        }
        auto middle = std::chrono::steady_clock::now();
        if (!UnzipAll(theirs)) {
            state.SkipWithError("unzip failed");
        }
        auto end = std::chrono::steady_clock::now();
        oursSeconds += std::chrono::duration<double>(middle - start).count();
        unzipSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Jars().unpackedBytes));
    state.counters["unzip_ms"] = unzipSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1000 / static_cast<double>(state.iterations());
    state.counters["speedup"] = oursSeconds > 0 ? unzipSeconds / oursSeconds : 0;
}
BENCHMARK(BM_NativesIntoEmptyFolder)->UseManualTime()->Unit(benchmark::kMillisecond);

// The folder already holds the same files: nothing is written.
void BM_NativesUnchanged(benchmark::State& state) {
    const std::string folder = Jars().root + "/unchanged";
    FreshFolder(folder);
    UnpackAll(folder);
    for (auto _ : state) {
        tavrin::NativesReport report;
        for (const auto& jar : Jars().jars) {
            tavrin::UnpackNativeJar(jar, folder, report);
        }
        if (report.filesWritten != 0) {
            state.SkipWithError("files were rewritten");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Jars().unpackedBytes));
}
BENCHMARK(BM_NativesUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
