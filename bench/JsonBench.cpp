#include "common/JsonDocument.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadManifest() {
    std::ifstream in(std::string(TAVRIN_BENCH_DATA) + "/manifests/1.20.1/1.20.1.json",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parsing a current game manifest (about 40 KB), as every launch does once or twice.
void BM_ParseManifest(benchmark::State& state) {
    std::string text = ReadManifest();
    if (text.empty()) {
        state.SkipWithError("manifest fixture missing");
        return;
    }
    for (auto _ : state) {
        tavrin::JsonDocument doc;
        bool parsed = doc.Parse(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseManifest)->Unit(benchmark::kMicrosecond);

// The library walk of the classpath and natives steps: for every library, its name,
// artifact path, first rule's action and OS name, read by path through GetText.
void BM_WalkLibraries(benchmark::State& state) {
    tavrin::JsonDocument doc;
    if (!doc.Parse(ReadManifest())) {
        state.SkipWithError("manifest fixture missing or unreadable");
        return;
    }
    for (auto _ : state) {
        std::size_t total = 0;
        int count = doc.Count("libraries");
        for (int i = 0; i < count; ++i) {
            std::string base = "libraries[" + std::to_string(i) + "]";
            total += doc.GetText(base + ".name").size();
            total += doc.GetText(base + ".downloads.artifact.path").size();
            total += doc.GetText(base + ".rules[0].action").size();
            total += doc.GetText(base + ".rules[0].os.name").size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_WalkLibraries)->Unit(benchmark::kMicrosecond);

// Parse and walk together, as one manifest read of a launch.
void BM_ParseAndWalk(benchmark::State& state) {
    std::string text = ReadManifest();
    for (auto _ : state) {
        tavrin::JsonDocument doc;
        doc.Parse(text);
        std::size_t total = 0;
        int count = doc.Count("libraries");
        for (int i = 0; i < count; ++i) {
            total += doc.GetText("libraries[" + std::to_string(i) + "].name").size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ParseAndWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
