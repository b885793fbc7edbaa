// SHA-1 of 1 MiB with each kernel this processor runs: every downloaded byte is hashed as it
// arrives, so this bounds the engine's CPU per megabyte.
#include <benchmark/benchmark.h>

#include <string>

#include "common/Sha1.h"

namespace {

void BM_Sha1(benchmark::State& state) {
    const auto kernel = static_cast<tavrin::Sha1Kernel>(state.range(0));
    if (!tavrin::Sha1KernelRuns(kernel)) {
        state.SkipWithError("this processor does not run the kernel");
        return;
    }
    const std::string bytes(1 << 20, 'x');
    for (auto _ : state) {
        tavrin::Sha1 sha(kernel);
        sha.Update(bytes);
        benchmark::DoNotOptimize(sha.Finish());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_Sha1)
    ->Arg(static_cast<int>(tavrin::Sha1Kernel::Portable))
    ->Arg(static_cast<int>(tavrin::Sha1Kernel::ShaExtensions))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
