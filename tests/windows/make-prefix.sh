#!/usr/bin/env bash
# Makes the test run's private Wine prefix in STATE_DIR and keeps its wineserver running, so
# that every Windows test program starts in about 60 ms instead of the prefix's first 10 s.
#   make-prefix.sh STATE_DIR          make a fresh prefix (an old one is removed first)
#   make-prefix.sh STATE_DIR --stop   end the prefix's wineserver (the prefix stays for a look)
# The prefix: Windows 10, code page 936 through a zh_CN.UTF-8 locale built into STATE_DIR
# (Wine follows the Unix locale), the Chinese font names mapped to Noto Sans CJK SC, and no
# crash dialog (a crashing test ends instead of waiting for a click).
set -euo pipefail
state=$(mkdir -p "$1" && cd "$1" && pwd)
export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset LC_ALL LC_CTYPE LC_MESSAGES LANGUAGE DISPLAY

if [[ "${2:-}" == "--stop" ]]; then
  export LOCPATH="$state/locale" LANG=zh_CN.UTF-8
  [[ -d "$WINEPREFIX" ]] && wineserver -k 2>/dev/null || true
  exit 0
fi

export LOCPATH="$state/locale"
if [[ ! -f "$LOCPATH/zh_CN.UTF-8/LC_CTYPE" ]]; then
  mkdir -p "$LOCPATH"
  # localedef warns about the Debian source's details and still writes the locale.
  localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" >/dev/null 2>&1 || true
  [[ -f "$LOCPATH/zh_CN.UTF-8/LC_CTYPE" ]] || { echo "make-prefix.sh: localedef failed" >&2; exit 1; }
fi
export LANG=zh_CN.UTF-8

if [[ -d "$WINEPREFIX" ]]; then
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"
# A persistent server: it outlives every test program until the run's cleanup stops it.
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot -i >/dev/null 2>&1
wine winecfg /v win10 >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Microsoft YaHei' /d 'Noto Sans CJK SC' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /d 'Noto Sans CJK SC' /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
[[ -d "$WINEPREFIX/drive_c/windows/system32" ]] || { echo "make-prefix.sh: wineboot made no prefix" >&2; exit 1; }
