#!/usr/bin/env bash
# The window's start under Wine on a private Xvfb, against a bare Win32 window of the same size
# with one Chinese label: for each, the time from process start until its window is visible,
# and its working set two seconds later, medians of RUNS starts (default 9). One Wine desktop is
# started once, and one probe inside it starts the two programs in turns (bare, launcher, bare,
# launcher...), so that no start pays for the desktop's own start and a change in the machine's
# load weighs on both alike. A first round, not counted, warms the files and the desktop. The
# launcher starts in a folder of its own with an empty .minecraft; its warm-up start makes the
# background cache, which the counted starts read. Every start's figures are printed; beside the
# ratio of the medians stand the ratio of the fastest starts and the median of each round's own
# ratio, the figures a loaded machine disturbs least.
#   bash scripts/bench-windows-window.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}

cmake --preset windows >/dev/null
cmake --build --preset windows --target tavrin-launcher tavrin-window tavrin-bare-window \
    tavrin-window-probe -j "$(nproc)" >/dev/null
# A prefix of its own: making it would end the tests running in build/windows/wine.
state=build/windows/bench-window-wine
bash tests/windows/make-prefix.sh "$state"
work=$(mktemp -d)
trap 'rm -rf "$work"; bash tests/windows/make-prefix.sh "$state" --stop' EXIT
mkdir -p "$work/app/.minecraft"
cp build/windows/tavrin-launcher.exe build/windows/tavrin-window.dll "$work/app/"
# The change log exists already: its first-start opening is not part of the window's start.
: >"$work/app/更新日志.txt"
cp build/windows/tavrin-bare-window.exe build/windows/tavrin-window-probe.exe "$work/"

uptime | sed 's/^.*load/load before:/'
# The prefix's wineserver runs already (make-prefix.sh keeps it): "explorer /desktop" starts the
# desktop, then the probe, which starts every measured program on that desktop.
sh tests/shell/with-xvfb.sh tests/windows/wine-run.sh "$state" explorer /desktop=Bench,1280x800 \
    "$work/tavrin-window-probe.exe" "$runs" "$work/tavrin-bare-window.exe" \
    "$work/app/tavrin-launcher.exe" </dev/null 2>/dev/null |
    tr -d '\r' | grep -E '^[0-9]+ [^ ]+ [0-9.]+ [0-9]+$' >"$work/results" || true
uptime | sed 's/^.*load/load after: /'

python3 - "$work/results" <<'PY'
import statistics, sys
rows = {}
rounds = {}
print("round  program              mapped after   working set")
for line in open(sys.argv[1]):
    round_, name, ms, kb = line.split()
    print("%5s  %-20s %9.1f ms  %8d KB%s"
          % (round_, name, float(ms), int(kb), "   (warm-up, not counted)" if round_ == "0" else ""))
    if round_ != "0":
        rows.setdefault(name, []).append((float(ms), int(kb)))
        rounds.setdefault(round_, {})[name] = float(ms)
bare = rows.get("tavrin-bare-window")
launcher = rows.get("tavrin-launcher")
if not bare or not launcher:
    sys.exit("missing measurements: %s" % rows)
def med(values, i):
    return statistics.median(v[i] for v in values)
for name, values in (("bare window", bare), ("launcher window", launcher)):
    print("%-16s mapped after %7.1f ms (fastest %6.1f)   working set %7d KB   (median of %d starts)"
          % (name, med(values, 0), min(v[0] for v in values), med(values, 1), len(values)))
# Each round's two starts follow each other, so their ratio sees one load.
paired = [r["tavrin-launcher"] / r["tavrin-bare-window"] for r in rounds.values()
          if len(r) == 2]
print("ratio            time %.2f x (fastest %.2f x, median of the rounds' own %.2f x)   "
      "memory %.2f x   (goal: at most 1.5 x)"
      % (med(launcher, 0) / med(bare, 0), min(v[0] for v in launcher) / min(v[0] for v in bare),
         statistics.median(paired), med(launcher, 1) / med(bare, 1)))
PY
