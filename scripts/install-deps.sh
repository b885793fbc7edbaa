#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the launcher need.
# Idempotent: packages already present are skipped quickly. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  rapidjson-dev libcurl4-openssl-dev libzip-dev libssl-dev libdeflate-dev zlib1g-dev
  qt6-base-dev fonts-noto-cjk
  libsecret-1-dev gnome-keyring libsecret-tools dbus dbus-x11 libqrencode-dev
  libx11-dev libxres-dev xvfb xauth x11-xserver-utils x11-utils
  openjdk-17-jdk-headless liblwjgl-java liblog4j2-java
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  python3 openssl zip unzip
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

SUDO=
if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -o DPkg::Lock::Timeout=900
$SUDO apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=900 "${missing[@]}"
