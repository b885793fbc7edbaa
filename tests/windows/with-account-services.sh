#!/usr/bin/env bash
# Runs a Windows test program under Wine with the tests' account services running on the Linux
# side (127.0.0.1 is the same for both):
#   with-account-services.sh COMMAND [ARGS...]
# The program learns where they are from the environment:
#   TAVRIN_TEST_ACCOUNT_PORT     the password login (tests/support/account_service.py)
#   TAVRIN_TEST_MICROSOFT_PORT   the Microsoft services (tests/support/microsoft_services.py)
#   TAVRIN_TEST_YGGDRASIL_PORT   a third-party account service (tests/support/yggdrasil_service.py)
#   TAVRIN_TEST_RECORD           the folder where they record what arrived, as a Windows path:
#                                account\last-password, microsoft\requests.log
# Both are stopped when the command ends, however it ends.
set -euo pipefail
support="$(cd "$(dirname "$0")/../support" && pwd)"
dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

start() {  # NAME SCRIPT: a service recording into $dir/NAME, its port its first line
  mkdir -p "$dir/$1"
  python3 "$support/$2" --record "$dir/$1" >"$dir/$1.port" &
  pids+=($!)
}
port() {  # NAME: that port, once the service printed it (ten seconds at most)
  for _ in $(seq 100); do
    if [[ -s "$dir/$1.port" ]]; then head -1 "$dir/$1.port"; return; fi
    sleep 0.1
  done
  echo "with-account-services.sh: the $1 service did not start" >&2
  exit 1
}

start account account_service.py
start microsoft microsoft_services.py
start yggdrasil yggdrasil_service.py
TAVRIN_TEST_ACCOUNT_PORT=$(port account)
TAVRIN_TEST_MICROSOFT_PORT=$(port microsoft)
TAVRIN_TEST_YGGDRASIL_PORT=$(port yggdrasil)
# Wine shows the Unix root as drive Z:.
TAVRIN_TEST_RECORD="Z:${dir//\//\\}"
export TAVRIN_TEST_ACCOUNT_PORT TAVRIN_TEST_MICROSOFT_PORT TAVRIN_TEST_YGGDRASIL_PORT TAVRIN_TEST_RECORD

# Not exec: the services are stopped once the command has ended.
status=0
"$@" || status=$?
exit "$status"
