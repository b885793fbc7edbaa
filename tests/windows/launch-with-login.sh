#!/usr/bin/env bash
# --launch with a login on Windows, end to end under Wine: the program, its login module
# (tavrin-login.dll) and a fake javaw.exe in a folder named with Chinese characters and
# spaces, against the tests' Python services on 127.0.0.1 (run on the Linux side).
#  1. Commands that need no login never load the login module (WINEDEBUG=+loaddll).
#  2. A password login at the account service (tests/support/account_service.py): the game
#     starts as the player the service answered, with its token; the password arrives exactly;
#     neither the password nor the token reaches stdout, the settings or the launch log; a
#     refused login starts nothing and exits with 2.
#  3. The Microsoft account (tests/support/microsoft_services.py): `--login microsoft` shows
#     the device code (no QR code on Windows); then `--launch --account microsoft` sends no
#     request at all (the tokens come back from the Credential Manager) and the game gets the
#     Minecraft token, `msa` and the xuid; no token is in stdout, the settings or the launch log.
#   launch-with-login.sh WINE_RUN STATE_DIR LAUNCHER_DIR FAKE_GAME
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

start() {  # NAME SCRIPT: a service recording into $work/NAME, its port its first line
  mkdir -p "$work/$1"
  python3 "$support/$2" --record "$work/$1" >"$work/$1.port" &
  pids+=($!)
}
port() {  # NAME: that port, once the service printed it (ten seconds at most)
  for _ in $(seq 100); do
    if [[ -s "$work/$1.port" ]]; then head -1 "$work/$1.port"; return; fi
    sleep 0.1
  done
  fail "the $1 service did not start"
}
# (Started here, not in a subshell, so the servers are stopped at the end.)
start account account_service.py
start microsoft microsoft_services.py
account_port=$(port account)
microsoft_port=$(port microsoft)

dir="$work/玩家 一/游戏"
mkdir -p "$dir/.minecraft/versions/fake" "$dir/jre/bin"
cp "$launcher_dir/tavrin-launcher.exe" "$launcher_dir/tavrin-launcher.com" \
   "$launcher_dir/tavrin-login.dll" "$dir/"
cp "$fake_game" "$dir/jre/bin/javaw.exe"
echo 'JAVA_VERSION="21.0.2"' >"$dir/jre/release"
# A version of the modern form that passes every account value to the game.
cat >"$dir/.minecraft/versions/fake/fake.json" <<'JSON'
{"id":"fake","type":"release","mainClass":"net.minecraft.client.main.Main",
 "arguments":{"game":["--username","${auth_player_name}","--uuid","${auth_uuid}",
                      "--accessToken","${auth_access_token}","--userType","${user_type}",
                      "--xuid","${auth_xuid}","--version","${version_name}"],
              "jvm":["-cp","${classpath}"]},
 "libraries":[]}
JSON
: >"$dir/.minecraft/versions/fake/fake.jar"
windows_dir="Z:${dir//\//\\}"
settings="$dir/TavrinLauncherConfig.log"
write_settings() {  # the Java beside the program, the services at the fakes, the scenario
  printf '%s\r\n' "[JavaPath]" "JavaPath=$windows_dir\\jre\\bin\\javaw.exe" \
    "[AuthServer]" "AuthServer=http://127.0.0.1:$account_port/" \
    "[MicrosoftClientId]" "MicrosoftClientId=ok" \
    "[MicrosoftLoginServer]" "MicrosoftLoginServer=http://127.0.0.1:$microsoft_port/" \
    "[XboxUserServer]" "XboxUserServer=http://127.0.0.1:$microsoft_port/" \
    "[XboxXstsServer]" "XboxXstsServer=http://127.0.0.1:$microsoft_port/" \
    "[MinecraftServicesServer]" "MinecraftServicesServer=http://127.0.0.1:$microsoft_port/" \
    >"$settings"
}
write_settings
export TAVRIN_FAKE_GAME_ARGV="$windows_dir\\argv.json"
run() {  # NAME STDIN ARGS...: the launcher through its console stub; output in $work/NAME.*
  local name=$1 input=$2
  shift 2
  set +e
  printf '%s' "$input" | "$wine_run" "$state" "$dir/tavrin-launcher.com" "$@" \
      >"$work/$name.out" 2>"$work/$name.err"
  echo $? >"$work/$name.status"
  set -e
}
status_of() { cat "$work/$1.status"; }
show() { cat "$work/$1.out" "$work/$1.err" >&2; }
# The value the game received right after OPTION (from its own record of its argv).
received() {
  python3 -c 'import json, sys
argv = json.load(open(sys.argv[1], encoding="utf-8"))
print(argv[argv.index(sys.argv[2]) + 1] if sys.argv[2] in argv else "(missing)")' "$dir/argv.json" "$1"
}
no_secret_in() {  # WHAT FILE SECRET...
  local what=$1 file=$2
  shift 2
  for secret in "$@"; do
    if grep -qF -- "$secret" "$file"; then fail "$secret is in $what"; fi
  done
}

# 1. No login, no module: the loader's own list of the DLLs each command loads.
for command in "--list-versions" "--print-command fake --player 玩家"; do
  # shellcheck disable=SC2086
  TAVRIN_WINEDEBUG=+loaddll run loaddll "" $command
  [[ $(status_of loaddll) -eq 0 ]] || { show loaddll; fail "$command failed"; }
  grep -q 'tavrin-launcher.exe' "$work/loaddll.err" || fail "no loader trace for $command"
  if grep -qi 'tavrin-login\|winhttp' "$work/loaddll.err"; then
    fail "$command loaded the login module or WinHTTP"
  fi
done

# 2. The password login.
run password $'pass word"1\n' --launch fake --user profile@example.com --password-stdin
[[ $(status_of password) -eq 0 ]] || { show password; fail "password launch: status $(status_of password)"; }
grep -q 'login: 成功' "$work/password.err" || { show password; fail "no login status"; }
[[ $(cat "$work/account/last-password") == 'pass word"1' ]] || fail "the password arrived changed"
[[ $(received --username) == Steve ]] || fail "the game's player is $(received --username)"
[[ $(received --accessToken) == token-1 ]] || fail "the game's token is $(received --accessToken)"
[[ $(received --uuid) == 0123456789abcdef0123456789abcdef ]] || fail "the game's uuid"
for where in "$work/password.out" "$work/password.err" "$settings" "$dir/.minecraft/Mireltlog.log"; do
  no_secret_in "$where" "$where" 'pass word' token-1
done
# The game printed its argv with the token in it: the launcher's stdout shows it masked.
grep -q -- '"--accessToken"' "$work/password.out" || { show password; fail "the game's output is missing"; }

rm -f "$dir/argv.json"
run refused $'pw\n' --launch fake --user forbidden@example.com --password-stdin
[[ $(status_of refused) -eq 2 ]] || { show refused; fail "a refused login: status $(status_of refused)"; }
[[ ! -e "$dir/argv.json" ]] || fail "a refused login started the game"

# 3. The Microsoft account: a new device login, then a launch with the stored account.
run login "" --login microsoft
[[ $(status_of login) -eq 0 ]] || { show login; fail "--login microsoft: status $(status_of login)"; }
grep -q 'enter the code ABCD-' "$work/login.out" || { show login; fail "no device code shown"; }
grep -q 'Signed in as MsPlayer' "$work/login.out" || { show login; fail "no signed-in player"; }
if grep -q '█' "$work/login.out"; then fail "a QR code on Windows"; fi
requests=$(cat "$work/microsoft/requests.log")

run microsoft "" --launch fake --account microsoft
[[ $(status_of microsoft) -eq 0 ]] || { show microsoft; fail "microsoft launch: status $(status_of microsoft)"; }
[[ $(cat "$work/microsoft/requests.log") == "$requests" ]] || fail "the launch sent requests"
[[ $(received --username) == MsPlayer ]] || fail "the game's player is $(received --username)"
[[ $(received --userType) == msa ]] || fail "the game's user type is $(received --userType)"
[[ $(received --xuid) == 2535400000000042 ]] || fail "the game's xuid is $(received --xuid)"
token=$(received --accessToken)
[[ $token == eyJhbGciOiAibm9uZSJ9* ]] || fail "the game's token is $token"
for where in "$work/login.out" "$work/microsoft.out" "$work/microsoft.err" "$settings" \
             "$dir/.minecraft/Mireltlog.log"; do
  no_secret_in "$where" "$where" "$token" 'msa~' 'refresh~' 'xbl~' 'xsts~'
done
echo "logins on Windows: module loaded only for them, password and Microsoft launches as expected"
