// Cost of logging a chatty game's output: lines arrive in reads of 4 KiB and go through the
// batching of the launch log, newest first. The time per megabyte must stay flat whether the
// game prints 1 MB or 64 MB (the log is rewritten on every insertion, so without batching
// and the size bound the cost would grow with the log).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "launch/LaunchLog.h"

namespace {

std::string MakeScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavrin-bench-log-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    return made ? made : "";
}

// Lines of a game's output, 60 to 140 bytes each, one read's worth at a time.
std::vector<std::vector<std::string>> MakeReads(std::size_t totalBytes) {
    std::vector<std::vector<std::string>> reads;
    std::vector<std::string> read;
    std::size_t readBytes = 0;
    std::size_t total = 0;
    for (std::size_t i = 0; total < totalBytes; ++i) {
        std::string line = "[12:00:00] [Client thread/INFO]: line " + std::to_string(i) + " ";
        line.append(20 + (i * 37) % 80, static_cast<char>('a' + i % 26));
        total += line.size() + 1;
        readBytes += line.size() + 1;
        read.push_back(std::move(line));
        if (readBytes >= 4096) {
            reads.push_back(std::move(read));
            read.clear();
            readBytes = 0;
        }
    }
    if (!read.empty()) {
        reads.push_back(std::move(read));
    }
    return reads;
}

void BM_LogGameOutput(benchmark::State& state) {
    const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
    const auto reads = MakeReads(megabytes << 20);
    const std::string dir = MakeScratchDirectory();
    const std::string path = dir + "/Mireltlog.log";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        std::filesystem::remove(tavrin::RotatedLaunchLogPath(path));
        state.ResumeTiming();
        tavrin::LaunchLogBatch batch;
        for (const auto& read : reads) {
            auto now = std::chrono::steady_clock::now();
            if (!batch.Add(read, path, now).Ok()) {
                state.SkipWithError("cannot write the log");
            }
            if (batch.Due(now) && !batch.Flush().Ok()) {
                state.SkipWithError("cannot write the log");
            }
        }
        if (!batch.Flush().Ok()) {
            state.SkipWithError("cannot write the log");
        }
    }
    std::filesystem::remove_all(dir);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(megabytes << 20));
    // Seconds per megabyte of output: the figure that must not grow with the output.
    state.counters["s_per_MB"] = benchmark::Counter(
        static_cast<double>(megabytes),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LogGameOutput)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
