#!/usr/bin/env bash
# Runs the optimised build's tests while two busy loops compete with them for the processor,
# to find tests that pass only on a quiet machine (a read once after a sleep, a fixed game
# lifetime). A tool for people, not part of CI. Builds what is missing first. Extra
# arguments go to ctest (for example -R Launch). The loops stop when the tests end, and at
# the latest after TAVRIN_LOAD_MINUTES minutes (60 unless set).
set -euo pipefail
cd "$(dirname "$0")/.."

[ -f build/default/CTestTestfile.cmake ] || cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

# As the test command runs them: tests that need a display start their own Xvfb.
unset DISPLAY WAYLAND_DISPLAY || true
export QT_QPA_PLATFORM=offscreen

cap=$((${TAVRIN_LOAD_MINUTES:-60} * 60))
running=$(mktemp "${TMPDIR:-/tmp}/tavrin-load-XXXXXX")
loops=()
stop_loops() {
    rm -f "$running"
    for pid in "${loops[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap stop_loops EXIT

# Each loop counts in the shell (pure processor work) and looks for the marker file between
# rounds; timeout ends it at the cap whatever happens to this script.
for _ in 1 2; do
    timeout "$cap" sh -c '
        while [ -e "$1" ]; do
            i=0
            while [ "$i" -lt 20000 ]; do i=$((i + 1)); done
        done' busy-loop "$running" &
    loops+=("$!")
done

echo "=== ctest -j2 beside two busy loops (load before: $(cut -d' ' -f1-3 /proc/loadavg))"
start=$SECONDS
status=0
ctest --test-dir build/default -j2 --output-on-failure --timeout 900 "$@" || status=$?
echo "=== $((SECONDS - start)) s, load at the end: $(cut -d' ' -f1-3 /proc/loadavg)," \
    "ctest status $status"
exit $status
