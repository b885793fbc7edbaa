#!/usr/bin/env bash
# Runs a Windows test program under Wine beside two of the tests' file servers with fault
# modes (tests/support/download_server.py), run on the Linux side over one folder:
#   with-download-servers.sh WINE_RUN STATE_DIR PROGRAM.exe [ARGS...]
# or, for a command that runs Wine itself (a window test on a desktop of its own):
#   with-download-servers.sh --command COMMAND [ARGS...]
# The program learns from the environment:
#   TAVRIN_TEST_SERVED         the folder both serve (a Windows path), for the program to fill
#   TAVRIN_TEST_LOGS           the folder of their logs official.log and mirror.log (one
#                              line per request: path, tab, User-Agent)
#   TAVRIN_TEST_OFFICIAL_PORT  the "official" server; its redirect mode leads to the mirror
#   TAVRIN_TEST_MIRROR_PORT    the "mirror"
# Both are stopped when the program ends, however it ends.
set -euo pipefail
# (Both forms run the words that follow as they are.)
[[ ${1:-} == --command ]] && shift
support="$(cd "$(dirname "$0")/../support" && pwd)"
dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/served" "$dir/logs"

start() {  # NAME ARGS...: a server whose first output line is its port
  python3 "$support/download_server.py" --root "$dir/served" --log "$dir/logs/$1.log" "${@:2}" \
    >"$dir/$1.port" &
  pids+=($!)
}
port() {  # NAME: that port, once the server printed its whole line (ten seconds at most)
  for _ in $(seq 100); do
    if [[ $(wc -l <"$dir/$1.port") -ge 1 ]]; then head -1 "$dir/$1.port"; return; fi
    sleep 0.1
  done
  echo "with-download-servers.sh: the $1 server did not start" >&2
  exit 1
}

start mirror
TAVRIN_TEST_MIRROR_PORT=$(port mirror)
start official --other "http://127.0.0.1:$TAVRIN_TEST_MIRROR_PORT"
TAVRIN_TEST_OFFICIAL_PORT=$(port official)
# Wine shows the Unix root as drive Z:.
TAVRIN_TEST_SERVED="Z:${dir//\//\\}\\served"
TAVRIN_TEST_LOGS="Z:${dir//\//\\}\\logs"
export TAVRIN_TEST_SERVED TAVRIN_TEST_LOGS TAVRIN_TEST_OFFICIAL_PORT TAVRIN_TEST_MIRROR_PORT

# Not exec: the servers are stopped once the program has ended.
status=0
"$@" || status=$?
exit "$status"
