#!/usr/bin/env bash
# Runs a GoogleTest program that shows windows under Wine on a desktop of its own, on the X
# server of DISPLAY (tests start theirs with tests/shell/with-xvfb.sh):
#   run-on-wine-desktop.sh WINE_RUN STATE_DIR PROGRAM.exe [ARGS...]
# The prefix's default desktop was made without an X server (make-prefix.sh runs headless)
# and gives no windows to programs; a named desktop ("explorer /desktop=...") is made now,
# on this X server. Explorer's exit status is not the program's: the verdict is read from the
# program's XML report.
set -euo pipefail
wine_run=$1 state=$2 program=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$wine_run" "$state" explorer "/desktop=Tavrin$$,1280x800" "$program" "$@" \
    "--gtest_output=xml:Z:${work//\//\\}\\report.xml" || true
report="$work/report.xml"
[[ -s "$report" ]] || { echo "run-on-wine-desktop.sh: the program left no report" >&2; exit 1; }
grep -q '<testsuites [^>]*failures="0"[^>]*errors="0"' "$report" || {
  echo "run-on-wine-desktop.sh: failures in the report" >&2; exit 1; }
