#!/usr/bin/env bash
# Runs a command (a Windows test under Wine) against a private X server, for tests whose
# programs open windows: Xvfb on a free display number, DISPLAY pointed at it, the server
# stopped afterwards.
#   with-xvfb.sh COMMAND [ARGS...]
set -euo pipefail
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" >/dev/null 2>&1 &
server=$!
cleanup() { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT INT TERM
for _ in $(seq 100); do
  [[ -s "$dir/display" ]] && break
  sleep 0.1
done
[[ -s "$dir/display" ]] || { echo "with-xvfb.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
status=0
"$@" || status=$?
exit "$status"
