#!/usr/bin/env bash
# Runs a Windows program under Wine in the test run's private prefix: the cross build's
# emulator (ctest puts it before every Windows test program) and the scripts' way to run the
# Windows build.
#   wine-run.sh STATE_DIR PROGRAM.exe [ARGS...]
# STATE_DIR holds the prefix and the zh_CN.UTF-8 locale that make-prefix.sh made. Wine runs
# with code page 936 (the Chinese players' system), quietly (TAVRIN_WINEDEBUG overrides
# WINEDEBUG=-all), and without the Mono and Gecko installers. DISPLAY is passed on as it is:
# tests that show windows start their own X server.
set -euo pipefail
state=$(cd "$1" 2>/dev/null && pwd || echo "$1")
shift
if [[ ! -d "$state/prefix/drive_c/windows/system32" ]]; then
  echo "wine-run.sh: no Wine prefix in $state; make it first with tests/windows/make-prefix.sh $state" >&2
  exit 125
fi
export WINEPREFIX="$state/prefix"
export WINEDEBUG="${TAVRIN_WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE
# (Set for Wine only: this shell itself has no such locale.)
exec env LOCPATH="$state/locale" LANG=zh_CN.UTF-8 wine "$@"
