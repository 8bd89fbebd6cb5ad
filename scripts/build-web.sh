#!/usr/bin/env bash
# Builds the browser version with Debian's emscripten into build-web/site/
# (index.html, carmech.js, carmech.wasm, carmech.data) and the headless
# program for Node (build-web/web/carmech_node.js). Extra arguments go to
# CMake's configure step (for example -DCARMECH_NATIVE=build/carmech).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
./scripts/fetch-web-deps.sh
# Without it emscripten's optimiser cannot find Debian's acorn module.
export NODE_PATH=/usr/share/nodejs
cmake --preset web "$@" >/dev/null
cmake --build --preset web -j "$(nproc)"
