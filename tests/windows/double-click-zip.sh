#!/usr/bin/env bash
# The zip that players get, double-clicked: scripts/package-windows.sh makes it, it is unpacked
# into a folder with Chinese characters and spaces beside a .minecraft with a version, in a
# fresh Wine prefix of its own, and the program is started without arguments from its own
# folder. A driver program then works its main window from outside: a password login against
# the Python account service that launches the fake game, and the settings window over the
# mask (DoubleClickDriver.cpp says what it checks).
#   double-click-zip.sh STATE_DIR WINE_RUN DRIVER.exe FAKE_GAME.exe
set -euo pipefail
state=$1 wine_run=$2 driver=$3 fake_game=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"; bash "$here/make-prefix.sh" "$state" --stop' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

bash "$here/../../scripts/package-windows.sh" "$work/zip" >"$work/package.log" 2>&1 ||
  { tail -n 30 "$work/package.log" >&2; fail "package-windows.sh"; }
zip=$(ls "$work"/zip/*.zip)
desk="$work/桌面 文件"
mkdir -p "$desk"
unzip -q "$zip" -d "$desk"
app=$(dirname "$(ls "$desk"/*/tavrin-launcher.exe)")
[[ -f "$app/tavrin-window.dll" && -f "$app/tavrin-login.dll" ]] || fail "the zip lacks the program's modules"

mkdir -p "$app/.minecraft/versions/fake" "$app/jre/bin"
cp "$fake_game" "$app/jre/bin/javaw.exe"
echo 'JAVA_VERSION="21.0.2"' >"$app/jre/release"
cat >"$app/.minecraft/versions/fake/fake.json" <<'JSON'
{"id":"fake","type":"release","mainClass":"net.minecraft.client.main.Main",
 "minecraftArguments":"--username ${auth_player_name} --version ${version_name}",
 "libraries":[]}
JSON
: >"$app/.minecraft/versions/fake/fake.jar"
windows_app="Z:${app//\//\\}"
bash "$here/make-prefix.sh" "$state"
cp "$driver" "$work/driver.exe"

cat >"$work/run.sh" <<INNER
set -eu
printf '[JavaPath]\r\nJavaPath=%s\\\\jre\\\\bin\\\\javaw.exe\r\n[AuthServer]\r\nAuthServer=http://127.0.0.1:%s/\r\n' \
    "$windows_app" "\$TAVRIN_TEST_ACCOUNT_PORT" >"$app/TavrinLauncherConfig.log"
export TAVRIN_FAKE_GAME_ARGV='$windows_app\\argv.json'
"$wine_run" "$state" explorer /desktop=DoubleClick,1280x800 "$work/driver.exe" \
    '$windows_app\\tavrin-launcher.exe' '$windows_app\\argv.json' 'Z:${work//\//\\}\\result' || true
INNER
sh "$here/../shell/with-xvfb.sh" bash "$here/with-account-services.sh" sh "$work/run.sh"
[[ -s "$work/result" ]] || fail "the driver left no result"
result=$(tr -d '\r' <"$work/result")
[[ "$result" == ok ]] || fail "$result"
grep -q '"--username","Steve"' "$app/argv.json" || fail "the game did not get the account's player"
echo "the zip's program opened its window, launched the fake game and opened its settings over the mask"
