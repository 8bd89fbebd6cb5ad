#!/usr/bin/env bash
# Runs each fuzz target (tests/fuzz) for SECONDS (default 10) under
# AddressSanitizer and UndefinedBehaviorSanitizer, starting from the
# regression corpus (tests/fuzz/corpus) and the shipped content files.
# Needs the asan preset built. New inputs it finds go to a scratch folder;
# an input that fails is kept under build-asan/fuzz-failures/ and named.
#   ./scripts/fuzz.sh          the short run of the test command
#   ./scripts/fuzz.sh 3600     a long run, for developers
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
bin=build-asan/tests/fuzz
failures=build-asan/fuzz-failures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The settings target saves (with fsync) for every input: on tmpfs that is cheap.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
mkdir -p "$failures"

status=0
fuzz() {  # target, then its seed folders
  local name=$1
  shift
  mkdir -p "$work/$name"
  if "$bin/fuzz_$name" -max_total_time="$seconds" -max_len=131072 -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$failures/$name-" "$work/$name" tests/fuzz/corpus/"$name" "$@" \
      >"$work/$name.log" 2>&1; then
    echo "fuzz_$name: $(grep -E '^#[0-9]+.*DONE' "$work/$name.log" | tail -1)"
  else
    echo "fuzz_$name FAILED; the input is kept in $failures/:"
    tail -40 "$work/$name.log"
    status=1
  fi
}
fuzz json content/scenes content/cars content/scenarios
fuzz scene content/scenes content/cars
fuzz scenario content/scenarios
fuzz settings
exit $status
