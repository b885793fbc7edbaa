#!/usr/bin/env bash
# Builds the launcher twice (optimised, and with AddressSanitizer + UBSan) and runs every test
# in both builds. Installs what it needs first. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Tests that need a display get their own Xvfb from the test itself; keep the user's
# environment from steering Qt or the secret store.
unset DISPLAY WAYLAND_DISPLAY || true
export QT_QPA_PLATFORM=offscreen

jobs=$(nproc)
for preset in default asan; do
    echo "=== build: $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

status=0
for preset in default asan; do
    echo "=== test: $preset"
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --preset "$preset" || status=1
done
exit $status
