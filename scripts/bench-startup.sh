#!/usr/bin/env bash
# Measures the launcher's start-up and prints the medians (Google Benchmark, aggregates only):
#   - whole processes: /bin/true (the floor), `tavrin-launcher --help`, and `--print-command`
#     of the 1.20.1 Forge chain, one process per repetition;
#   - the window: time from the start until the window is mapped (polled every 2 ms) and the
#     resident memory 2 s after the start (counter rss_MiB), for the launcher with and without
#     its background cache and for a bare Qt Widgets window of the same size, under a private
#     Xvfb.
# Extra arguments go to the benchmark program (for example --benchmark_filter=WholeProcess).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target bench_startup
exec tests/shell/with-xvfb.sh build/default/bench/bench_startup "$@"
