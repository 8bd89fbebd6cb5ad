#!/usr/bin/env bash
# The test command's step runner (scripts/steps.sh): a failing step is named
# with its tool's own last words (here npm's TLS error, which a silenced
# `npm ci` once hid), the run stops there with the tool's code, and every run
# ends with one summary line counting steps and the tools' passed tests.
set -euo pipefail
steps_lib="$(cd "$(dirname "$0")/../../scripts" && pwd)/steps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- output:"; cat "$work/out"; exit 1; }

# A command of three steps; the second fails when told to.
cat >"$work/command.sh" <<'SCRIPT'
set -euo pipefail
. "$1"
STEPS_LOGS="$2/logs"
steps_begin demo 3
step "running the native tests" bash -c 'echo "noise"; echo "100% tests passed, 0 tests failed out of 7"'
step "installing the Node modules" bash -c '
  for i in $(seq 1 60); do echo "npm http fetch GET 200 line $i"; done
  if [ "$3" = fail ]; then
    echo "npm ERR! code UNABLE_TO_GET_ISSUER_CERT_LOCALLY" >&2
    echo "npm ERR! request to https://registry.npmjs.org/playwright-core failed, reason: unable to get local issuer certificate" >&2
    exit 3
  fi
  echo "[  PASSED  ] 4 tests."' _ _ _ "$3"
step "fuzzing" true
steps_end
SCRIPT

# The failing run.
code=0
bash "$work/command.sh" "$steps_lib" "$work" fail >"$work/out" 2>&1 || code=$?
[ $code -eq 3 ] || fail "a failed step exits with its tool's code 3, got $code"
grep -q '^demo: \[1/3\] running the native tests$' "$work/out" || fail "each step prints a line as it starts"
grep -q '^demo: \[2/3\] installing the Node modules$' "$work/out" || fail "the second step's start line"
grep -q 'step 2/3 failed: installing the Node modules (exit code 3)' "$work/out" || fail "the failed step is named"
grep -q 'unable to get local issuer certificate' "$work/out" || fail "the tool's own error is shown"
grep -q 'line 60' "$work/out" || fail "the end of the tool's output is shown"
grep -q 'line 5$' "$work/out" && fail "only the last lines are shown, not all 60"
grep -q '\[3/3\]' "$work/out" && fail "no step runs after the failed one"
tail -n 1 "$work/out" | grep -Eq '^demo: FAILED at step 2, installing the Node modules: 1 of 3 steps passed, 7 tests passed, [0-9]+ s$' ||
  fail "the last line sums up the failed run, got: $(tail -n 1 "$work/out")"
ls "$work/logs"/02-installing-the-node-modules.log >/dev/null || fail "the step's whole output is kept in its log"

# The passing run.
bash "$work/command.sh" "$steps_lib" "$work" pass >"$work/out" 2>&1 || fail "the passing run exits 0"
grep -q noise "$work/out" && fail "a passing step's output stays in its log"
tail -n 1 "$work/out" | grep -Eq '^demo: ok: 3 of 3 steps passed, 11 tests passed, [0-9]+ s$' ||
  fail "the last line sums up the run, got: $(tail -n 1 "$work/out")"

# Verbose: the tool's output is shown live, and a failure still stops the run.
code=0
STEPS_VERBOSE=1 bash "$work/command.sh" "$steps_lib" "$work" fail >"$work/out" 2>&1 || code=$?
[ $code -eq 3 ] || fail "a failed step in a verbose run exits with code 3, got $code"
grep -q '^npm http fetch GET 200 line 5$' "$work/out" || fail "a verbose run shows the tool's output as it comes"
echo "steps_test: ok"
