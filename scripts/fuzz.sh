#!/usr/bin/env bash
# Runs each fuzz target (tests/fuzz) under AddressSanitizer and
# UndefinedBehaviorSanitizer, starting from the regression corpus
# (tests/fuzz/corpus) and the shipped content files. Needs the asan preset
# built. New inputs it finds go to a scratch folder; an input that fails is
# kept under build-asan/fuzz-failures/ and named.
#   ./scripts/fuzz.sh          the short run of the test command: a fixed seed and a
#                              fixed number of inputs per target (a few seconds each),
#                              so that the same commit always runs the same inputs
#   ./scripts/fuzz.sh 3600     each target for an hour from a fresh seed, for developers
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-}
bin=build-asan/tests/fuzz
failures=build-asan/fuzz-failures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The settings target saves (with fsync) for every input: on tmpfs that is cheap.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
mkdir -p "$failures"

status=0
fuzz() {  # target, inputs of the short run, then its seed folders
  local name=$1 runs=$2
  shift 2
  local bound=(-seed=1 -runs="$runs" -max_total_time=120)
  [ -n "$seconds" ] && bound=(-max_total_time="$seconds")
  mkdir -p "$work/$name"
  if "$bin/fuzz_$name" "${bound[@]}" -max_len=131072 -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$failures/$name-" "$work/$name" tests/fuzz/corpus/"$name" "$@" \
      >"$work/$name.log" 2>&1; then
    echo "fuzz_$name: $(grep -E '^#[0-9]+.*DONE' "$work/$name.log" | tail -1)"
  else
    echo "fuzz_$name FAILED; the input is kept in $failures/:"
    tail -40 "$work/$name.log"
    status=1
  fi
}
fuzz json 2000 content/scenes content/cars content/scenarios
fuzz scene 300 content/scenes content/cars
fuzz scenario 20000 content/scenarios
fuzz settings 10000
exit $status
