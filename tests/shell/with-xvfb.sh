#!/bin/sh
# Runs a program (with its arguments) against a private X server: starts Xvfb on a free
# display number, points DISPLAY and Qt's xcb platform at it, and stops the server after.
set -eu
dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-xvfb-XXXXXX")
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
server=$!
cleanup() { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT INT TERM
for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
done
if [ ! -s "$dir/display" ]; then
    echo "with-xvfb.sh: Xvfb did not start" >&2
    exit 1
fi
DISPLAY=":$(head -n1 "$dir/display")"
export DISPLAY QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit $status
