#!/usr/bin/env bash
# Installs what is needed, builds and runs the driving level headless for ten
# seconds with the car stored in the settings ("selectedcar"; car 1 when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target carmech
./build/carmech --headless --scene content/scenes/level.json --frames 600 "$@"
