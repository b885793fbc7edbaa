#!/usr/bin/env bash
# Makes tavrin-launcher-<version>-windows-x64.zip in the repository's root: the Windows program
# (tavrin-launcher.exe, its console stub tavrin-launcher.com, its windows' module
# tavrin-window.dll and its login module tavrin-login.dll) and the README's Windows
# section as a text file with Windows line ends. Builds the windows preset first.
#   package-windows.sh [FOLDER]   the zip goes into FOLDER (default: the repository's root)
set -euo pipefail
out=$(mkdir -p "${1:-$(dirname "$0")/..}" && cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows --target tavrin-launcher tavrin-launcher-console tavrin-window \
    tavrin-login -j "$(nproc)"

version=$(sed -n 's/^project(TavrinLauncher VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="tavrin-launcher-$version-windows-x64"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/$name"
programs=(tavrin-launcher.exe tavrin-launcher.com tavrin-window.dll tavrin-login.dll)
for program in "${programs[@]}"; do
  cp "build/windows/$program" "$staging/$name/"
  # Players need no debugging symbols.
  x86_64-w64-mingw32-strip "$staging/$name/$program"
done
# The README's "## Windows" section, up to the next section.
awk '/^## Windows$/ {on=1} on && /^## / && !/^## Windows$/ {exit} on' README.md |
    sed 's/$/\r/' >"$staging/$name/README-Windows.txt"
[[ -s "$staging/$name/README-Windows.txt" ]] || { echo "no Windows section in README.md" >&2; exit 1; }

rm -f "$out/$name.zip"
(cd "$staging" && zip -q -r -X "$out/$name.zip" "$name")
echo "$out/$name.zip"
