#!/usr/bin/env bash
# Builds the launcher twice (optimised, and with AddressSanitizer + UBSan) and runs every test
# in both builds, then cross-builds the Windows program and runs its tests under Wine.
# Installs what it needs first. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Tests that need a display get their own Xvfb from the test itself; keep the user's
# environment from steering Qt or the secret store.
unset DISPLAY WAYLAND_DISPLAY || true
export QT_QPA_PLATFORM=offscreen

jobs=$(nproc)
for preset in default asan windows; do
    echo "=== build: $preset"
    options=()
    # The Windows tests compare --print-command with the Linux program built just before.
    [[ $preset == windows ]] && options=(-DTAVRIN_LINUX_LAUNCHER="$PWD/build/default/app/tavrin-launcher")
    cmake --preset "$preset" "${options[@]}" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

status=0
for preset in default asan windows; do
    echo "=== test: $preset"
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --preset "$preset" || status=1
done

# Fuzz targets (clang, libFuzzer): each runs a few seconds over its committed corpus; inputs
# it finds new go to a scratch folder, a crashing input is kept there and its log shown.
echo "=== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
fuzz_seconds=${TAVRIN_FUZZ_SECONDS:-5}
fuzz_scratch=$(mktemp -d)
for target in $(find build/fuzz/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort); do
    name=$(basename "$target")
    name=${name#fuzz_}
    mkdir -p "$fuzz_scratch/$name"
    if ! "$target" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=30 \
        -artifact_prefix="$fuzz_scratch/$name-" "$fuzz_scratch/$name" "fuzz/corpus/$name" \
        >"$fuzz_scratch/$name.log" 2>&1; then
        echo "fuzz_$name found a fault (inputs kept in $fuzz_scratch):"
        tail -n 40 "$fuzz_scratch/$name.log"
        status=1
        continue
    fi
    echo "fuzz_$name: $(grep -o 'Done [0-9]* runs' "$fuzz_scratch/$name.log" | tail -n 1)"
done
[ "$status" -eq 0 ] && rm -rf "$fuzz_scratch"
exit $status
