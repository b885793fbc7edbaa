#!/usr/bin/env bash
# The file step before a command-line launch on Windows, end to end under Wine: a version
# whose library is missing, in a folder named with Chinese characters and spaces, with the
# library's address at the tests' file server (tests/support/download_server.py, run on the
# Linux side). `--launch` fetches it over WinHTTP and starts the fake game with it; after the
# library is damaged (same size), `--launch --verify` fetches it again. No temporary file is
# left, and every request carries the launcher's User-Agent.
#   launch-completes-files.sh WINE_RUN STATE_DIR LAUNCHER_DIR FAKE_GAME
set -euo pipefail
wine_run=$1 state=$2 launcher_dir=$3 fake_game=$4
support="$(cd "$(dirname "$0")/../support" && pwd)"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

library=libraries/org/example/demo-lib/1.0/demo-lib-1.0.jar
mkdir -p "$work/served/$(dirname "$library")"
head -c 2500000 /dev/urandom >"$work/served/$library"
sha1=$(sha1sum "$work/served/$library" | cut -d' ' -f1)
size=$(stat -c %s "$work/served/$library")
python3 "$support/download_server.py" --root "$work/served" --log "$work/requests.log" >"$work/port" &
pids+=($!)
for _ in $(seq 100); do [[ $(wc -l <"$work/port") -ge 1 ]] && break; sleep 0.1; done
port=$(head -1 "$work/port")
[[ -n $port ]] || fail "the file server did not start"

dir="$work/玩家 一/游戏"
mkdir -p "$dir/.minecraft/versions/fake" "$dir/jre/bin"
cp "$launcher_dir/tavrin-launcher.exe" "$launcher_dir/tavrin-launcher.com" "$dir/"
cp "$fake_game" "$dir/jre/bin/javaw.exe"
echo 'JAVA_VERSION="17.0.2"' >"$dir/jre/release"
cat >"$dir/.minecraft/versions/fake/fake.json" <<JSON
{"id":"fake","type":"release","mainClass":"net.minecraft.client.main.Main",
 "arguments":{"game":["--username","\${auth_player_name}","--version","\${version_name}"],
              "jvm":["-cp","\${classpath}"]},
 "libraries":[{"name":"org.example:demo-lib:1.0",
               "downloads":{"artifact":{"path":"org/example/demo-lib/1.0/demo-lib-1.0.jar",
                                        "url":"http://127.0.0.1:$port/$library",
                                        "sha1":"$sha1","size":$size}}}]}
JSON
: >"$dir/.minecraft/versions/fake/fake.jar"
windows_dir="Z:${dir//\//\\}"
printf '%s\r\n' "[JavaPath]" "JavaPath=$windows_dir\\jre\\bin\\javaw.exe" >"$dir/TavrinLauncherConfig.log"

launch() {  # NAME ARGS...: a launch through the console stub; output in $work/NAME.*
  local name=$1
  shift
  set +e
  "$wine_run" "$state" "$dir/tavrin-launcher.com" --launch fake --player "玩家" "$@" \
      >"$work/$name.out" 2>"$work/$name.err" </dev/null
  local status=$?
  set -e
  [[ $status -eq 0 ]] || { cat "$work/$name.out" "$work/$name.err" >&2; fail "$name: status $status"; }
}
fetched() {  # how many times the server was asked for the library
  grep -c "^/$library"$'\t'"TavrinLauncher/1.9.1\$" "$work/requests.log" || true
}
same_library() { cmp -s "$work/served/$library" "$dir/.minecraft/$library"; }
no_part_file() {
  if find "$dir/.minecraft" -name '*.tavrin-part' | grep -q .; then fail "a temporary file is left"; fi
}

launch missing
same_library || fail "the missing library was not fetched whole"
[[ $(fetched) -eq 1 ]] || fail "the library was asked for $(fetched) times, not once"
tr -d '\r' <"$work/missing.out" | head -1 | grep -q 'demo-lib-1.0.jar' ||
  fail "the game's classpath lacks the library"
no_part_file

# The same size with one byte changed: only --verify notices, and fetches it again.
printf '\x00' | dd of="$dir/.minecraft/$library" bs=1 seek=1000 conv=notrunc status=none
same_library && printf '\x01' | dd of="$dir/.minecraft/$library" bs=1 seek=1000 conv=notrunc status=none
launch damaged --verify
same_library || fail "--verify did not fetch the damaged library again"
[[ $(fetched) -eq 2 ]] || fail "the library was asked for $(fetched) times, not twice"
no_part_file
echo "the file step fetched the missing library and, with --verify, the damaged one"
