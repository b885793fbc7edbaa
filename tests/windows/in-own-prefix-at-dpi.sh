#!/usr/bin/env bash
# Runs a GoogleTest program with windows in a Wine prefix of its own whose screen is at DPI
# (LogPixels; 144 is 150 %), on a private X server and a Wine desktop of its own. The program
# learns the DPI to expect from TAVRIN_EXPECTED_DPI.
#   in-own-prefix-at-dpi.sh DPI STATE_DIR WINE_RUN PROGRAM.exe [ARGS...]
# The prefix is made fresh in STATE_DIR (as make-prefix.sh makes the run's own) and its
# wineserver is stopped at the end.
set -euo pipefail
dpi=$1 state=$2 wine_run=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/make-prefix.sh" "$state"
trap 'bash "$here/make-prefix.sh" "$state" --stop' EXIT
"$wine_run" "$state" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
  >/dev/null 2>&1
export TAVRIN_EXPECTED_DPI=$dpi
sh "$here/../shell/with-xvfb.sh" bash "$here/run-on-wine-desktop.sh" "$wine_run" "$state" "$@"
