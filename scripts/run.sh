#!/usr/bin/env bash
# Installs what is needed, builds and runs the simulator headless on the demo scene.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target carmech
./build/carmech --headless --scene content/scenes/demo.json --frames 600 "$@"
