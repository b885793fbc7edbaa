#!/usr/bin/env bash
# --launch on Windows, end to end under Wine: the program and a fake javaw.exe in a folder
# named with Chinese characters and spaces, a settings file in code page 936 (as the older
# Windows program wrote it) naming that javaw.exe, and a version of the old form.
# Checks: the exit status passes through the console stub, the game's argv arrives exactly as
# the launcher built it (its own JSON echo against --print-command --json), the game's
# code-page-936 line reaches stdout and the launch log as UTF-8.
#   launch-fake-game.sh WINE_RUN STATE_DIR LAUNCHER_DIR FAKE_GAME
set -euo pipefail
wine_run=$1 state=$2 launcher_dir=$3 fake_game=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir="$work/玩家 一/游戏"
mkdir -p "$dir/.minecraft/versions/fake" "$dir/jre/bin"
cp "$launcher_dir/tavrin-launcher.exe" "$launcher_dir/tavrin-launcher.com" "$dir/"
cp "$fake_game" "$dir/jre/bin/javaw.exe"
cat >"$dir/.minecraft/versions/fake/fake.json" <<'JSON'
{"id":"fake","type":"release","mainClass":"net.minecraft.client.main.Main",
 "minecraftArguments":"--username ${auth_player_name} --version ${version_name} --gameDir ${game_directory}",
 "libraries":[]}
JSON
: >"$dir/.minecraft/versions/fake/fake.jar"
windows_dir="Z:${dir//\//\\}"
# The whole file in code page 936: JavaPath (with the Chinese folder names), the exit status the
# fake game is to give (as a JVM option, --exit=5) and a PlayerName.
python3 -c 'import sys; open(sys.argv[1], "wb").write(sys.argv[2].encode("gbk"))' \
    "$dir/TavrinLauncherConfig.log" \
    "[JavaPath]"$'\r\n'"JavaPath=$windows_dir\\jre\\bin\\javaw.exe"$'\r\n'"[Memory]"$'\r\n'"Memory=1024"$'\r\n'"[Jvm]"$'\r\n'"Jvm=--exit=5"$'\r\n'"[PlayerName]"$'\r\n'"PlayerName=玩家"$'\r\n'
python3 -c 'import sys; open(sys.argv[1], "rb").read().decode("utf-8")' "$dir/TavrinLauncherConfig.log" \
    2>/dev/null && { echo "the settings fixture should not be UTF-8" >&2; exit 1; }

fail() { echo "FAILED: $*" >&2; exit 1; }

set +e
"$wine_run" "$state" "$dir/tavrin-launcher.com" --launch fake --player "玩家 一" >"$work/out" 2>"$work/err"
status=$?
set -e
[[ $status -eq 5 ]] || { cat "$work/out" "$work/err" >&2; fail "exit status $status, not the game's 5"; }
# (Lines end in CR LF on Windows, as text output does there.)
tr -d '\r' <"$work/out" | grep -qx '游戏开始' || fail "the game's code-page-936 line is not on stdout as UTF-8"
grep -q '^游戏开始' "$dir/.minecraft/Mireltlog.log" || fail "the launch log lacks the game's line"

# The argv the game saw (its first line) against the argv the launcher reports it builds.
"$wine_run" "$state" "$dir/tavrin-launcher.com" --print-command fake --player "玩家 一" --json \
    >"$work/print" 2>"$work/print-err" || { cat "$work/print-err" >&2; fail "--print-command failed"; }
python3 - "$work/out" "$work/print" <<'PY' || fail "the game's argv differs from the launcher's"
import json, sys
seen = json.loads(open(sys.argv[1], encoding="utf-8").readline())
built = json.load(open(sys.argv[2], encoding="utf-8"))["argv"]
if seen[1:] != built:
    print("seen: ", seen, "\nbuilt:", built, file=sys.stderr)
    sys.exit(1)
assert "玩家 一" in seen and "--exit=5" in seen, seen
PY
echo "launched the fake game: status, argv, output and log as expected"
