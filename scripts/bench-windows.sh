#!/usr/bin/env bash
# Measures the Windows program's start under Wine and prints the medians of N runs (default 21):
# a trivial Windows program that only returns (the floor: Wine itself), `--help`, and
# `--print-command` of the 1.20.1 Forge chain (the real manifests, no library files), each a
# whole process in a prefix of the benchmark's own with its wineserver running. The three
# take turns within each round, so a machine whose load changes meanwhile weighs on all of
# them alike. Also prints the exe's size and the DLLs a `--print-command` loads
# (WINEDEBUG=+loaddll).
# The prefix is not the tests' (build/windows/wine): making it stops its wineserver, which
# would end every test program running there at that moment.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target tavrin-launcher -j "$(nproc)" >/dev/null
state=build/windows/bench-wine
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

# Runs every command once per round, in turn; prints each one's median.
interleaved_medians() {
    local -a labels=() commands=() times=()
    while (($# > 0)); do
        labels+=("$1")
        commands+=("$2")
        shift 2
    done
    local round i start end
    for ((round = 0; round < runs; round++)); do
        for i in "${!commands[@]}"; do
            start=$(date +%s%N)
            # shellcheck disable=SC2086
            tests/windows/wine-run.sh "$state" ${commands[$i]} >/dev/null 2>&1 || true
            end=$(date +%s%N)
            times[$i]+="$(((end - start) / 1000)) "
        done
    done
    for i in "${!commands[@]}"; do
        printf '%-36s %s\n' "${labels[$i]}:" "$(printf '%s\n' ${times[$i]} | sort -n |
            awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "%.1f ms", $1 / 1000 }')"
    done
}

tests/windows/wine-run.sh "$state" "$work/floor.exe" # the first start of a prefix is slower
interleaved_medians "floor (returns at once)" "$work/floor.exe" \
    "--help" "$work/tavrin-launcher.exe --help" \
    "--print-command 1.20.1 Forge chain" \
    "$work/tavrin-launcher.exe --print-command 1.20.1-forge-47.3.22 --player Bench"
echo "exe size: $(stat -c %s build/windows/tavrin-launcher.exe) bytes"
echo "DLLs loaded by --print-command:"
TAVRIN_WINEDEBUG=+loaddll tests/windows/wine-run.sh "$state" "$work/tavrin-launcher.exe" \
    --print-command 1.20.1-forge-47.3.22 --player Bench 2>&1 >/dev/null |
    sed -n 's/.*Loaded L"\([^"]*\)".*/  \1/p' | sort -u
