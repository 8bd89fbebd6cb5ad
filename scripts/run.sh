#!/usr/bin/env bash
# Installs what is needed, builds and runs the main job headless: a scripted
# drive of car 1 on the driving level (start, pull away, shift to third,
# brake to a stop), printing its log and a summary; the telemetry goes to
# out/drive_car1.csv and the sound to out/drive_car1.wav. Extra arguments go
# to carmech (for example --scenario content/scenarios/drive_car2.json).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target carmech
mkdir -p out
./build/carmech --headless --scenario content/scenarios/drive_car1.json \
  --telemetry out/drive_car1.csv --wav out/drive_car1.wav "$@"
