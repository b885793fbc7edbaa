#!/usr/bin/env bash
# Runs the Win32 windows' test under Wine against a private X server, in the build's test
# prefix (made when missing), and with SCREENSHOT_DIR set writes windows-main.png and
# windows-settings.png there.
#   tests/windows/run-win32-windows-test.sh [BUILD_DIR] [gtest arguments ...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/windows}" && pwd)
shift || true
state="$build/wine"
[[ -d "$state/prefix/drive_c/windows/system32" ]] || bash "$here/make-prefix.sh" "$state"
export TAVRIN_SCREENSHOT_DIR="${SCREENSHOT_DIR:-}"
[[ -n "$TAVRIN_SCREENSHOT_DIR" ]] || unset TAVRIN_SCREENSHOT_DIR
exec sh "$here/../shell/with-xvfb.sh" "$here/wine-run.sh" "$state" \
    "$build/tests/windows/tavrin-win32-windows-test.exe" "$@"
