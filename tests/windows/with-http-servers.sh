#!/usr/bin/env bash
# Runs a Windows test program under Wine with the tests' Python HTTP servers running on the
# Linux side (127.0.0.1 is the same for both):
#   with-http-servers.sh WINE_RUN STATE_DIR PROGRAM.exe [ARGS...]
# The program learns where they are from the environment:
#   TAVRIN_TEST_HTTP_PORT       plain server (tests/support/http_test_server.py)
#   TAVRIN_TEST_HTTPS_PORT      TLS server whose certificate is in TAVRIN_TEST_CA_FILE
#   TAVRIN_TEST_CA_FILE         that certificate (PEM), as a Windows path; the program adds it
#                               to the prefix's root store before it speaks HTTPS
#   TAVRIN_TEST_UNTRUSTED_PORT  TLS server with a certificate nobody trusts
# Every server is stopped when the program ends, however it ends.
set -euo pipefail
wine_run=$1
state=$2
shift 2
support="$(cd "$(dirname "$0")/../support" && pwd)"
dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

certificate() {  # NAME: a self-signed certificate for localhost and 127.0.0.1, valid a day
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
    -subj /CN=localhost -addext 'subjectAltName=DNS:localhost,IP:127.0.0.1' \
    -keyout "$dir/$1-key.pem" -out "$dir/$1-cert.pem" >/dev/null 2>&1
}
start() {  # NAME ARGS...: a server whose first output line is its port
  python3 "$support/http_test_server.py" "${@:2}" >"$dir/$1.port" &
  pids+=($!)
}
port() {  # NAME: that port, once the server printed it (ten seconds at most)
  for _ in $(seq 100); do
    if [[ -s "$dir/$1.port" ]]; then head -1 "$dir/$1.port"; return; fi
    sleep 0.1
  done
  echo "with-http-servers.sh: the $1 server did not start" >&2
  exit 1
}

certificate trusted
certificate untrusted
start plain
start tls --cert "$dir/trusted-cert.pem" --key "$dir/trusted-key.pem"
start untrusted --cert "$dir/untrusted-cert.pem" --key "$dir/untrusted-key.pem"
TAVRIN_TEST_HTTP_PORT=$(port plain)
TAVRIN_TEST_HTTPS_PORT=$(port tls)
TAVRIN_TEST_UNTRUSTED_PORT=$(port untrusted)
# Wine shows the Unix root as drive Z:.
ca="$dir/trusted-cert.pem"
TAVRIN_TEST_CA_FILE="Z:${ca//\//\\}"
export TAVRIN_TEST_HTTP_PORT TAVRIN_TEST_HTTPS_PORT TAVRIN_TEST_UNTRUSTED_PORT TAVRIN_TEST_CA_FILE

# Not exec: the servers are stopped once the program has ended.
status=0
"$wine_run" "$state" "$@" || status=$?
exit "$status"
