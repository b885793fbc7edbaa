#!/usr/bin/env bash
# Downloads a synthetic install shaped like a fresh 1.20.1 (3,619 files, about 350 MB) from
# nginx on 127.0.0.1, with the launcher's file step (bench_complete_files: what `--launch`
# runs before a start, DownloadThreads 16) and with `aria2c -j 16 -x 16` given the same list
# and SHA-1 checksums, over HTTP/1.1 and over TLS (HTTP/2 for the launcher; aria2c speaks
# HTTP/1.1 only). Over HTTP/1.1 the whole program runs too, its settings pointing at the server:
# `tavrin-launcher --launch` of the version with a stand-in Java that exits at once, and
# `tavrin-launcher --install` of it from a version list served beside the files (the program has
# no setting to trust a test authority, so it has no TLS rows). aria2c syncs each
# file to disk (three fsyncs a file), which the launcher does not; over HTTP/1.1 it also runs
# under eatmydata, which makes those syncs do nothing, to compare without them.
# Each run starts from an empty folder and is measured by /usr/bin/time -v; the contenders take
# turns, and the table gives the medians of RUNS runs (default 3).
#   scripts/bench-downloads.sh [RUNS]
# Needs the Debian packages nginx, aria2 and eatmydata (installed here when missing) and about
# 1 GB of free space under TMPDIR; everything it writes is removed at the end, except the served
# tree when TAVRIN_BENCH_SERVED names a folder to make it in once and keep (the bytes come from
# a fixed seed, so a kept tree is the same as a new one).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}

missing=()
command -v nginx >/dev/null || missing+=(nginx)
command -v aria2c >/dev/null || missing+=(aria2)
command -v eatmydata >/dev/null || missing+=(eatmydata)
if ((${#missing[@]})); then
    apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
fi
[ -d build/default ] || cmake --preset default >/dev/null
cmake --build build/default --target bench_complete_files tavrin-launcher -j2 >/dev/null
runner=$PWD/build/default/bench/bench_complete_files
launcher=$PWD/build/default/app/tavrin-launcher

work=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-bench-downloads.XXXXXX")
nginx_pid=
cleanup() {
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

served=${TAVRIN_BENCH_SERVED:-$work/served}
if [ ! -f "$served/files.json" ]; then
    echo "making the install ..." >&2
    nice -n 5 python3 bench/downloads/make_install.py serve "$served" >&2
fi

# A test authority and a certificate for 127.0.0.1 signed by it.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
    -subj "/CN=Tavrin bench CA" -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$work/san.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 1 -extfile "$work/san.ext" -out "$work/server.pem" 2>/dev/null

read -r http_port https_port < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(2)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in sockets])')
mkdir -p "$work/nginx/logs"
cat >"$work/nginx/nginx.conf" <<EOF
user $(id -un) $(id -gn);
worker_processes 2;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    default_type application/octet-stream;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 100000;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    server {
        listen 127.0.0.1:$http_port;
        root $served;
    }
    server {
        listen 127.0.0.1:$https_port ssl http2;
        ssl_certificate $work/server.pem;
        ssl_certificate_key $work/server.key;
        root $served;
    }
}
EOF
nginx -p "$work/nginx" -e "$work/nginx/logs/error.log" -c "$work/nginx/nginx.conf" &
nginx_pid=$!
for _ in $(seq 100); do
    curl -sf -o /dev/null "http://127.0.0.1:$http_port/files.json" && break
    sleep 0.1
done
curl -sf --cacert "$work/ca.pem" --http2 -o /dev/null -w '%{http_version}' \
    "https://127.0.0.1:$https_port/files.json" | grep -qx 2 ||
    { echo "nginx does not answer HTTP/2 over TLS" >&2; exit 1; }

declare -A base=([http]="http://127.0.0.1:$http_port/" [https]="https://127.0.0.1:$https_port/")
for proto in http https; do
    python3 bench/downloads/make_install.py client "$served" "${base[$proto]}" \
        "$work/template-$proto" "$work/list-$proto" "meta-$proto"
done
# The program's folder: the launcher, its modules and settings, a stand-in Java 17, and its
# game folder (.minecraft) leading to the run's folder.
mkdir -p "$work/program" "$work/java/bin"
cp "$launcher" "$work/program/"
find "$(dirname "$launcher")" -maxdepth 1 -name 'libtavrin-*.so' -exec cp {} "$work/program/" \;
printf 'JAVA_VERSION="17.0.1"\n' >"$work/java/release"
printf '#!/bin/sh\nexit 0\n' >"$work/java/bin/java"
chmod +x "$work/java/bin/java"
printf '[JavaPath]\r\nJavaPath=%s\r\n[DownloadThreads]\r\nDownloadThreads=16\r\n[AssetsServer]\r\nAssetsServer=%s\r\n[VersionListServer]\r\nVersionListServer=%s\r\n' \
    "$work/java/bin/java" "${base[http]}assets/" "${base[http]}meta-http/" \
    >"$work/program/TavrinLauncherConfig.log"
ln -s "$work/game" "$work/program/.minecraft"

expected=$(python3 -c 'import json, sys; print(len(json.load(open(sys.argv[1]))))' \
    "$served/files.json")

# One measured run into an empty folder; appends "wall cpu rss_kb" to $work/<name>.times.
measure() {
    local name=$1 proto=$2 game=$work/game
    rm -rf "$game"
    mkdir -p "$game"
    local command
    if [ "$name" = launcher ]; then
        cp -r "$work/template-$proto/versions" "$game/"
        command=("$runner" "$game" bench-1.20.1 --threads 16 --ca "$work/ca.pem"
            --assets "${base[$proto]}assets/")
    elif [ "$name" = program ]; then
        cp -r "$work/template-$proto/versions" "$game/"
        command=("$work/program/tavrin-launcher" --launch bench-1.20.1 --player Bench)
    elif [ "$name" = install ]; then
        command=("$work/program/tavrin-launcher" --install bench-1.20.1)
    else
        command=(aria2c -i "$work/list-$proto" -d "$game" -j 16 -x 16 --ca-certificate="$work/ca.pem"
            --console-log-level=warn --summary-interval=0 --download-result=hide
            --auto-file-renaming=false)
        [ "$name" = aria2c-nosync ] && command=(eatmydata "${command[@]}")
    fi
    sync
    nice -n 5 /usr/bin/time -v -o "$work/time.txt" "${command[@]}" >"$work/out.txt" 2>&1 || {
        echo "$name over $proto failed:" >&2
        tail -20 "$work/out.txt" >&2
        exit 1
    }
    local got
    got=$(find "$game/versions" "$game/libraries" "$game/assets" -type f \
        \( -name '*.jar' -o -path "$game/assets/*" \) 2>/dev/null | wc -l)
    if [ "$got" != "$expected" ] ||
        [ -n "$(find "$game" \( -name '*.tavrin-part' -o -name '*.aria2' \) -print -quit)" ]; then
        echo "$name over $proto left $got of $expected files, or partial files" >&2
        exit 1
    fi
    awk -F': ' '
        /Elapsed \(wall clock\)/ { n = split($2, t, ":"); wall = 0; for (i = 1; i <= n; i++) wall = wall * 60 + t[i] }
        /User time/ { cpu += $2 } /System time/ { cpu += $2 }
        /Maximum resident set size/ { rss = $2 }
        END { printf "%.2f %.2f %d\n", wall, cpu, rss }' "$work/time.txt" \
        >>"$work/$name-$proto.times"
    echo "  wall s, CPU s, max RSS KiB: $(tail -1 "$work/$name-$proto.times")" >&2
    rm -rf "$game"
}

echo "load before the runs: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
for ((run = 1; run <= runs; run++)); do
    for proto in http https; do
        # Turns alternate, so neither contender always runs on the other's warm cache.
        if ((run % 2)); then order=(launcher aria2c); else order=(aria2c launcher); fi
        [ "$proto" = http ] && order+=(program install aria2c-nosync)
        for name in "${order[@]}"; do
            echo "run $run: $name over $proto" >&2
            measure "$name" "$proto"
        done
    done
done
echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '\n%s files, %s MB; medians of %s runs\n' "$expected" "$(python3 -c '
import json, sys
print(round(sum(f["size"] for f in json.load(open(sys.argv[1]))) / 1e6, 1))' "$served/files.json")" "$runs"
printf '| %-35s | %8s | %8s | %11s |\n' "" "wall s" "CPU s" "max RSS MiB"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..37})" ---------- ---------- -------------
for proto in http https; do
    for name in install program launcher aria2c aria2c-nosync; do
        file=$work/$name-$proto.times
        [ -f "$file" ] || continue
        case $name-$proto in
            install-http) label="tavrin-launcher --install, HTTP/1.1" ;;
            program-http) label="tavrin-launcher --launch, HTTP/1.1" ;;
            launcher-http) label="launcher, HTTP/1.1" ;;
            launcher-https) label="launcher, HTTP/2 over TLS" ;;
            aria2c-http) label="aria2c -j16 -x16, HTTP/1.1" ;;
            aria2c-nosync-http) label="aria2c without fsync, HTTP/1.1" ;;
            aria2c-https) label="aria2c -j16 -x16, HTTP/1.1 over TLS" ;;
        esac
        printf '| %-35s | %8s | %8s | %11s |\n' "$label" \
            "$(cut -d' ' -f1 "$file" | median)" "$(cut -d' ' -f2 "$file" | median)" \
            "$(cut -d' ' -f3 "$file" | median | awk '{ printf "%.1f", $1 / 1024 }')"
    done
done
