#!/usr/bin/env bash
# Installs what building and running needs, builds the program optimised
# (preset release, no debug information) and runs the main job headless: a scripted
# drive of car 1 on the driving level (start, pull away, shift to third,
# brake to a stop), printing its folded log and drive report, and writing
# the telemetry, report, plot and sound to out/. A first argument that is
# not an option names another scenario of content/scenarios (for example
# ./scripts/run.sh drive_car2); further arguments go to carmech (--verbose).
set -euo pipefail
cd "$(dirname "$0")/.."
name=drive_car1
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  name="${1%.json}"
  shift
fi
scenario="content/scenarios/$name.json"
[ -f "$scenario" ] || { echo "run.sh: no scenario $scenario" >&2; exit 2; }

./scripts/install-deps.sh
log="$(mktemp -t carmech-build.XXXXXX)"
trap 'rm -f "$log"' EXIT
# The release build links Bullet in, compiled from Debian's source package.
if ! ./scripts/fetch-web-deps.sh bullet >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: fetching Bullet's source package failed" >&2
  exit 1
fi
echo "run.sh: building carmech (cmake, preset release, $(nproc) jobs)"
if ! { cmake --preset release && cmake --build --preset release -j "$(nproc)" --target carmech; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi
mkdir -p out
echo "run.sh: playing $scenario"
./build-release/carmech --headless --scenario "$scenario" --telemetry "out/$name.csv" --report "out/$name.json" \
  --plot "out/$name.png" --wav "out/$name.wav" "$@"
echo "run.sh: wrote out/$name.csv, out/$name.json, out/$name.png and out/$name.wav"
