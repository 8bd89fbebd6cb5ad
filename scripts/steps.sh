# A runner of named steps for the project's long commands (sourced, not run).
#   steps_begin NAME TOTAL   the command's name, how many steps it runs
#   step TITLE CMD...        runs one step: prints "NAME: [i/TOTAL] TITLE" as it
#                            starts; the tool's own output goes to a log under
#                            $STEPS_LOGS (live as well when STEPS_VERBOSE=1). On
#                            failure it prints the step's title, its exit code and
#                            the last $STEPS_TAIL lines of that output, then the
#                            summary, and exits with the tool's code.
#   steps_end                prints the summary line: steps passed, tests passed, time
# A step adds to the tests passed by calling steps_count_tests N, or by being a
# ctest or GoogleTest run, whose own summary line is read from its log.

steps_begin() {
  STEPS_NAME=$1
  STEPS_TOTAL=$2
  STEPS_DONE=0
  STEPS_TESTS=0
  STEPS_START=$SECONDS
  STEPS_LOGS=${STEPS_LOGS:-$PWD/build-logs}
  STEPS_TAIL=${STEPS_TAIL:-40}
  mkdir -p "$STEPS_LOGS"
}

steps_elapsed() {
  local s=$((SECONDS - STEPS_START))
  if [ $s -ge 60 ]; then echo "$((s / 60)) min $((s % 60)) s"; else echo "$s s"; fi
}

steps_summary() {  # the outcome word
  echo "$STEPS_NAME: $1: $STEPS_DONE of $STEPS_TOTAL steps passed, $STEPS_TESTS tests passed, $(steps_elapsed)"
}

steps_count_tests() { STEPS_TESTS=$((STEPS_TESTS + $1)); }

# Tests passed, as the tools' own summaries say: ctest's "N% tests passed,
# F tests failed out of T" and GoogleTest's "[  PASSED  ] N tests".
steps_tests_in_log() {
  local log=$1 line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    local failed total
    failed=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed.*/\1/')
    total=$(echo "$line" | sed -E 's/.*out of ([0-9]+).*/\1/')
    echo $((total - failed))
    return
  fi
  line=$(grep -E '^\[  PASSED  \] [0-9]+ tests?' "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    echo "$line" | sed -E 's/^\[  PASSED  \] ([0-9]+).*/\1/'
    return
  fi
  echo 0
}

step() {
  local title=$1
  shift
  local index=$((STEPS_DONE + 1))
  local slug
  slug=$(echo "$title" | tr -c 'A-Za-z0-9\n' '-' | tr -s '-' | sed 's/-$//' | tr 'A-Z' 'a-z')
  local log="$STEPS_LOGS/$(printf '%02d' "$index")-$slug.log"
  echo "$STEPS_NAME: [$index/$STEPS_TOTAL] $title"
  local code=0
  if [ "${STEPS_VERBOSE:-}" = 1 ]; then
    set +e
    "$@" 2>&1 | tee "$log"
    code=${PIPESTATUS[0]}
    set -e
  else
    "$@" >"$log" 2>&1 || code=$?
  fi
  if [ $code -ne 0 ]; then
    echo "$STEPS_NAME: step $index/$STEPS_TOTAL failed: $title (exit code $code); the last lines of its output" \
         "(all of it in $log):" >&2
    tail -n "$STEPS_TAIL" "$log" | sed 's/^/    /' >&2
    steps_count_tests "$(steps_tests_in_log "$log")"
    steps_summary "FAILED at step $index, $title" >&2
    exit $code
  fi
  steps_count_tests "$(steps_tests_in_log "$log")"
  STEPS_DONE=$index
}

steps_end() { steps_summary "ok"; }
