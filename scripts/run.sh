#!/usr/bin/env bash
# Builds the launcher and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target tavrin-launcher

exec build/default/app/tavrin-launcher "$@"
