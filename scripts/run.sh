#!/usr/bin/env bash
# Builds the launcher and the demo game and runs the launcher's main job.
#   scripts/run.sh            the main job (below)
#   scripts/run.sh ARGS...    tavrin-launcher ARGS... (for example --launch tavrin-demo)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
# The demo game is installed as a version into the game directory beside the launcher
# (build/default/app/.minecraft), so a fresh machine has something to launch.
cmake --build --preset default -j "$(nproc)" --target tavrin-launcher tavrin_demo

launcher=build/default/app/tavrin-launcher

if [ "$#" -gt 0 ]; then
    exec "$launcher" "$@"
fi

# The main job. With a display: the launcher's window, with the demo game in its version
# list. Without one: one launch of the demo game from the command line, its output printed
# here.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$launcher"
fi
exec "$launcher" --launch tavrin-demo --player "Tavrin Player"
