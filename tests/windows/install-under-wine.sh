#!/usr/bin/env bash
# --list-remote and --install on Windows, end to end under Wine, in a folder named with Chinese
# characters and spaces: a small copy of the version services (the version list, a version's
# JSON at its package address, its client jar, library and asset index with one object) served
# by tests/support/download_server.py on the Linux side. Checks: the list is printed newest
# first, the install prints the id and exits 0, every file lands with the bytes served, no
# temporary file is left, and a JSON the list's SHA-1 does not match is refused (exit 1) with
# nothing written.
#   install-under-wine.sh WINE_RUN STATE_DIR LAUNCHER_DIR
set -euo pipefail
wine_run=$1 state=$2 launcher_dir=$3
support="$(cd "$(dirname "$0")/../support" && pwd)"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

served="$work/served"
mkdir -p "$served"
python3 "$support/download_server.py" --root "$served" --log "$work/server.log" >"$work/port" &
server=$!
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
port=$(head -1 "$work/port")
[[ -n "$port" ]] || fail "the file server did not start"
root="http://127.0.0.1:$port/"

# The services' files: made here, with their SHA-1s in the JSONs that name them.
python3 - "$served" "$root" <<'PY'
import hashlib, json, os, sys
served, root = sys.argv[1], sys.argv[2]
def put(path, data):
    os.makedirs(os.path.dirname(os.path.join(served, path)), exist_ok=True)
    open(os.path.join(served, path), "wb").write(data)
    return {"url": root + path, "sha1": hashlib.sha1(data).hexdigest(), "size": len(data)}
sound = "声音".encode("utf-8")
h = hashlib.sha1(sound).hexdigest()
put("assets/%s/%s" % (h[:2], h), sound)
index = put("indexes/w.json", json.dumps({"objects": {"sounds/a.ogg": {"hash": h, "size": len(sound)}}}).encode())
library = put("maven/org/w/lib/1/lib-1.jar", b"library bytes")
library["path"] = "org/w/lib/1/lib-1.jar"
versions = []
for vid, client, listed in (("w-1.0", bytes(range(256)) * 40, None), ("w-bad", b"x", "0" * 40)):
    doc = {"id": vid, "type": "release", "mainClass": "w.Main", "assets": "w",
           "assetIndex": dict(index, id="w"),
           "downloads": {"client": put("client/%s.jar" % vid, client)},
           "libraries": [{"name": "org.w:lib:1", "downloads": {"artifact": library}}]}
    data = json.dumps(doc).encode()
    sha = hashlib.sha1(data).hexdigest()
    entry = put("v1/packages/%s/%s.json" % (sha, vid), data)
    versions.append({"id": vid, "type": "release", "url": entry["url"], "sha1": listed or sha,
                     "releaseTime": "2024-0%d-01T00:00:00+00:00" % (len(versions) + 1)})
versions.append({"id": "w-snap", "type": "snapshot", "url": root + "none.json", "sha1": "1" * 40,
                 "releaseTime": "2025-01-01T00:00:00+00:00"})
put("mc/game/version_manifest_v2.json", json.dumps({"latest": {}, "versions": versions}).encode())
PY

dir="$work/玩家 一/游戏"
mkdir -p "$dir"
cp "$launcher_dir/tavrin-launcher.exe" "$launcher_dir/tavrin-launcher.com" "$dir/"
printf '[VersionListServer]\r\nVersionListServer=%s\r\n[AssetsServer]\r\nAssetsServer=%sassets/\r\n' \
    "$root" "$root" >"$dir/TavrinLauncherConfig.log"
run() { "$wine_run" "$state" "$dir/tavrin-launcher.com" "$@"; }

run --list-remote all >"$work/list" 2>"$work/list-err" || { cat "$work/list-err" >&2; fail "--list-remote failed"; }
printf 'w-snap\tsnapshot\t2025-01-01\nw-bad\trelease\t2024-02-01\nw-1.0\trelease\t2024-01-01\n' >"$work/list-expected"
diff <(tr -d '\r' <"$work/list") "$work/list-expected" || fail "--list-remote all printed another list"

run --install w-1.0 >"$work/out" 2>"$work/err" || { cat "$work/out" "$work/err" >&2; fail "--install failed"; }
[[ "$(tr -d '\r' <"$work/out")" == "w-1.0" ]] || fail "--install printed $(cat "$work/out")"
game="$dir/.minecraft"
python3 - "$served" "$game" <<'PY' || fail "the installed files differ from the served ones"
import hashlib, os, sys
served, game = sys.argv[1], sys.argv[2]
same = lambda a, b: open(a, "rb").read() == open(b, "rb").read()
h = hashlib.sha1("声音".encode("utf-8")).hexdigest()
for mine, theirs in (("versions/w-1.0/w-1.0.jar", "client/w-1.0.jar"),
                     ("libraries/org/w/lib/1/lib-1.jar", "maven/org/w/lib/1/lib-1.jar"),
                     ("assets/indexes/w.json", "indexes/w.json"),
                     ("assets/objects/%s/%s" % (h[:2], h), "assets/%s/%s" % (h[:2], h))):
    assert same(os.path.join(game, mine), os.path.join(served, theirs)), mine
assert os.path.isfile(os.path.join(game, "versions/w-1.0/w-1.0.json"))
assert os.path.isfile(os.path.join(game, "cache/version_manifest_v2.json"))
PY
if find "$game" -name '*.tavrin-part' | grep -q .; then fail "a temporary file was left"; fi

set +e
run --install w-bad >"$work/bad-out" 2>"$work/bad-err"
status=$?
set -e
[[ $status -eq 1 ]] || { cat "$work/bad-err" >&2; fail "a JSON of another SHA-1 gave exit status $status, not 1"; }
grep -q "0000000000000000000000000000000000000000" "$work/bad-err" || fail "the refusal does not name the expected SHA-1"
[[ ! -e "$game/versions/w-bad" ]] || fail "the refused version left $(ls "$game/versions/w-bad")"
echo "listed and installed under Wine: list, files and refusal as expected"
