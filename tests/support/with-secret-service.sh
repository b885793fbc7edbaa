#!/bin/sh
# Runs a program (with its arguments) inside a private D-Bus session with its own unlocked
# gnome-keyring, so secret-store tests touch neither the user's keyring nor the network.
# HOME and the XDG folders point into a temporary folder that is removed afterwards; the
# keyring daemon ends with the session bus it was started on.
set -eu
dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrin-secret-XXXXXX")
cleanup() { rm -rf "$dir"; }
trap cleanup EXIT INT TERM
mkdir -p "$dir/home" "$dir/data" "$dir/config" "$dir/cache"
mkdir -m 700 "$dir/runtime"
export HOME="$dir/home" XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" \
    XDG_CACHE_HOME="$dir/cache" XDG_RUNTIME_DIR="$dir/runtime"
unset GNOME_KEYRING_CONTROL
status=0
dbus-run-session -- sh -c '
    printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
    "$@"
    exit $?
' sh "$@" || status=$?
exit $status
