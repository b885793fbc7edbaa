#!/usr/bin/env bash
# Measures the Windows program's start under Wine and prints the medians of N runs (default 21):
# a trivial Windows program that only returns (the floor: Wine itself), `--help`, and
# `--print-command` of the 1.20.1 Forge chain (the real manifests, no library files), each a
# whole process in the Windows test prefix with its wineserver running. Also prints the exe's
# size and the DLLs a `--print-command` loads (WINEDEBUG=+loaddll).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target tavrin-launcher -j "$(nproc)" >/dev/null
state=build/windows/wine
bash tests/windows/make-prefix.sh "$state"
trap 'bash tests/windows/make-prefix.sh "$state" --stop' EXIT

work=$(mktemp -d)
trap 'rm -rf "$work"; bash tests/windows/make-prefix.sh "$state" --stop' EXIT
cp build/windows/tavrin-launcher.exe "$work/"
for id in 1.20.1 1.20.1-forge-47.3.22; do
    mkdir -p "$work/.minecraft/versions/$id"
    cp "tests/data/manifests/$id/$id.json" "$work/.minecraft/versions/$id/"
done
printf 'int main(void) { return 0; }\n' >"$work/floor.c"
x86_64-w64-mingw32-gcc-posix -O2 -static "$work/floor.c" -o "$work/floor.exe"

median_ms() {
    local times=() i start end
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        tests/windows/wine-run.sh "$state" "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "%.1f ms\n", $1 / 1000 }'
}

tests/windows/wine-run.sh "$state" "$work/floor.exe" # the first start of a prefix is slower
echo "floor (returns at once):            $(median_ms "$work/floor.exe")"
echo "--help:                             $(median_ms "$work/tavrin-launcher.exe" --help)"
echo "--print-command 1.20.1 Forge chain: $(median_ms "$work/tavrin-launcher.exe" --print-command 1.20.1-forge-47.3.22 --player Bench)"
echo "exe size: $(stat -c %s build/windows/tavrin-launcher.exe) bytes"
echo "DLLs loaded by --print-command:"
TAVRIN_WINEDEBUG=+loaddll tests/windows/wine-run.sh "$state" "$work/tavrin-launcher.exe" \
    --print-command 1.20.1-forge-47.3.22 --player Bench 2>&1 >/dev/null |
    sed -n 's/.*Loaded L"\([^"]*\)".*/  \1/p' | sort -u
