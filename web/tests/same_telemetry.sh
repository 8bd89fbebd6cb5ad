#!/usr/bin/env bash
# Plays each scenario with the native program and with the wasm build under
# Node and requires the same telemetry file and the same printed report.
# usage: same_telemetry.sh NATIVE_CARMECH CARMECH_NODE_JS OUT_DIR SCENARIO...
set -euo pipefail
native=$1 wasm=$2 out=$3
shift 3
mkdir -p "$out"
status=0
for scenario in "$@"; do
  name=$(basename "$scenario" .json) same=1
  # Both write the same path, as the report printed names it; each copy is kept aside.
  "$native" --headless --scenario "$scenario" --telemetry "$out/$name.csv" >"$out/$name.native.txt"
  mv "$out/$name.csv" "$out/$name.native.csv"
  node --no-experimental-fetch "$wasm" --headless --scenario "$scenario" --telemetry "$out/$name.csv" \
    >"$out/$name.wasm.txt"
  mv "$out/$name.csv" "$out/$name.wasm.csv"
  for kind in csv txt; do
    if ! cmp -s "$out/$name.native.$kind" "$out/$name.wasm.$kind"; then
      echo "$name: the wasm build's $kind differs from the native one:"
      diff "$out/$name.native.$kind" "$out/$name.wasm.$kind" | head -20
      same=0 status=1
    fi
  done
  [ $same -eq 1 ] && echo "$name: same telemetry ($(wc -l <"$out/$name.wasm.csv") rows) and summary"
done
exit $status
