#!/usr/bin/env bash
# Prints what the browser build costs: the download (each file raw and
# gzipped) and the simulation's time per game second under Node against the
# native program's, on the driving level with car 1 (best of three runs each;
# Node's start-up, measured with --version, is taken off).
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
