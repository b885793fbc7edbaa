#!/usr/bin/env bash
# Chinese text printed to a console: the launcher under Wine on a pseudo-terminal of its own
# (script(1)), where Wine's console turns what the program writes into the terminal's UTF-8.
# A version folder and a game folder named in Chinese come back as the same characters, on
# standard output and on standard error; redirected into a file, the output is UTF-8 bytes.
#   console-output.sh WINE_RUN STATE_DIR LAUNCHER_DIR
set -euo pipefail
wine_run=$1 state=$2 launcher_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir="$work/玩家 一"
mkdir -p "$dir/.minecraft/versions/测试版本" "$dir/.minecraft/versions/1.20.1" "$work/空的 文件夹"
cp "$launcher_dir/tavrin-launcher.exe" "$launcher_dir/tavrin-launcher.com" "$dir/"

fail() { echo "FAILED: $*" >&2; exit 1; }

# Runs the console stub on a terminal; what the terminal showed, without Wine's cursor
# switches and carriage returns, is in $work/$1.
on_terminal() {
  local name=$1; shift
  local command
  command=$(printf '%q ' "$wine_run" "$state" "$dir/tavrin-launcher.com" "$@")
  set +e
  script -qec "$command" /dev/null </dev/null >"$work/$name.raw" 2>&1
  local status=$?
  set -e
  sed -e 's/\x1b\[?25[lh]//g' -e 's/\r//g' "$work/$name.raw" >"$work/$name"
  return $status
}

on_terminal versions --list-versions || { cat "$work/versions" >&2; fail "--list-versions failed"; }
grep -qx '测试版本' "$work/versions" ||
  { od -c "$work/versions.raw" | head -40 >&2; fail "the Chinese version name is garbled on the console"; }
grep -qx '1.20.1' "$work/versions" || fail "the other version is missing on the console"

on_terminal empty --list-versions --game-dir "$work/空的 文件夹" && fail "an empty folder should fail"
grep -q "no versions in .*空的 文件夹" "$work/empty" ||
  { od -c "$work/empty.raw" | head -40 >&2; fail "the Chinese folder name is garbled on the console's standard error"; }

"$wine_run" "$state" "$dir/tavrin-launcher.com" --list-versions >"$work/redirected" 2>&1 ||
  fail "--list-versions into a file failed"
tr -d '\r' <"$work/redirected" | grep -qx '测试版本' || fail "the output in a file is not UTF-8"
echo "Chinese text reaches the console and a file intact"
