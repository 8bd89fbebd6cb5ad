#!/usr/bin/env bash
# Prints what the browser build costs: the download (each file raw and
# gzipped) and the simulation's time per game second under Node against the
# native program's, on the driving level with car 1 (best of three runs each;
# Node's start-up, measured with --version, is taken off); then, with Xvfb
# and the browser tests' Node modules there, the page in headless Chromium
# against the native window at 1280x720 and quality 1: start to the menu
# running, the showcase's frame time and the CPU time a frame costs in all
# (web/tests/page_times.mjs), with the page drawing on Chromium's SwiftShader
# and, under Xvfb, on the host's Mesa llvmpipe, the native window's rasteriser.
# usage: web/tests/measure.sh NATIVE_CARMECH BUILD_WEB_DIR   (from the repository root)
set -euo pipefail
native=$1 build=$2
frames=60000
echo "download:"
total_raw=0 total_gz=0
for f in "$build"/site/carmech.{wasm,js,data} "$build"/site/index.html; do
  [ -f "$f" ] || continue
  raw=$(stat -c %s "$f") gz=$(gzip -9c "$f" | wc -c)
  total_raw=$((total_raw + raw)) total_gz=$((total_gz + gz))
  printf "  %-14s %9d bytes, %8d gzipped\n" "$(basename "$f")" "$raw" "$gz"
done
printf "  %-14s %9d bytes, %8d gzipped\n" "in all" "$total_raw" "$total_gz"

best() {  # seconds of the fastest of three runs of "$@"
  local b=999999 t
  "$@" >/dev/null || { echo "failed: $*" >&2; exit 1; }
  for _ in 1 2 3; do
    t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
    b=$(awk -v a="$t" -v b="$b" 'BEGIN { print (a < b) ? a : b }')
  done
  echo "$b"
}
level=(--headless --scene content/scenes/level.json --frames $frames)
n=$(best "$native" "${level[@]}")
w=$(best node --no-experimental-fetch "$build/web/carmech_node.js" "${level[@]}")
start=$(best node --no-experimental-fetch "$build/web/carmech_node.js" --version)
awk -v n="$n" -v w="$w" -v s="$start" -v f=$frames 'BEGIN {
  game = f / 60
  printf "simulation, %d frames of 1/60 s on the level:\n", f
  printf "  native %.3f s (%.2f ms per game second)\n", n, 1000 * n / game
  printf "  wasm under Node %.3f s, %.3f s without Node start-up (%.2f ms per game second)\n", w, w - s, 1000 * (w - s) / game
  printf "  ratio wasm / native: %.2f\n", (w - s) / n
}'

[ -f "$build/site/index.html" ] && [ -d web/tests/node_modules/playwright-core ] && command -v xvfb-run >/dev/null ||
  exit 0
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
page=$(node web/tests/page_times.mjs "$build/site" 1280 720 1 swiftshader)
echo "page on SwiftShader:"
echo "$page"
mesa=$(xvfb-run -a -s "-screen 0 1280x720x24" node web/tests/page_times.mjs "$build/site" 1280 720 1 mesa)
echo "page on Mesa (llvmpipe):"
echo "$mesa"
settings=$(mktemp -t carmech-measure.XXXXXX.json)
shot=$(mktemp -t carmech-measure.XXXXXX.png)
trap 'rm -f "$settings" "$shot"' EXIT
# The native window: start to its first menu frame (written to a picture,
# best of three), the showcase's frame-time line over 300 frames, and the CPU
# time of those 300 frames (a run of 310 less one of 10, which starts the same).
window=$(xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
  best=999999
  for _ in 1 2 3; do
    s=$(date +%s%N); "$1" --quality 1 --settings "$2" --screenshot "$3" --screenshot-frames 1 >/dev/null 2>&1
    t=$((($(date +%s%N) - s) / 1000000)); [ $t -lt $best ] && best=$t
  done
  echo "native start to its first menu frame: $best ms"
  cpu() { local TIMEFORMAT="%U %S"; { time "$@" >/dev/null 2>&1; } 2>&1 | awk "{ print \$1 + \$2 }"; }
  "$1" --showcase --quality 1 --settings "$2" --screenshot "$3" --screenshot-frames 310 | grep "^frame time"
  long=$(cpu "$1" --showcase --quality 1 --settings "$2" --screenshot "$3" --screenshot-frames 310)
  short=$(cpu "$1" --showcase --quality 1 --settings "$2" --screenshot "$3" --screenshot-frames 10)
  awk -v l="$long" -v s="$short" "BEGIN { printf \"native CPU per frame: %.2f ms\\n\", (l - s) * 1000 / 300 }"
' _ "$native" "$settings" "$shot")
echo "$window"
awk -v page="$page" -v mesa="$mesa" -v native="$window" '
function num(text, re, skip, cut) { if (!match(text, re)) return 0; return substr(text, RSTART + skip, RLENGTH - skip - cut) + 0 }
BEGIN {
  ps = num(page, "running: [0-9]+ ms", 9, 3)
  ns = num(native, "frame: [0-9]+ ms", 7, 3)
  nf = num(native, "frames: [0-9.]+ ms", 8, 3)
  nc = num(native, "CPU per frame: [0-9.]+ ms", 15, 3)
  printf "ratio page / native window: start %.2f\n", ps / ns
  printf "  showcase frame: %.2f on SwiftShader, %.2f on Mesa (the same rasteriser)\n",
         num(page, "quality 1: [0-9.]+ ms", 11, 3) / nf, num(mesa, "quality 1: [0-9.]+ ms", 11, 3) / nf
  if (nc > 0)
    printf "  CPU per frame, every process: %.2f on SwiftShader, %.2f on Mesa\n",
           num(page, "in all [0-9.]+ ms", 7, 3) / nc, num(mesa, "in all [0-9.]+ ms", 7, 3) / nc
}'
