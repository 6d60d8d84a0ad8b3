#!/usr/bin/env bash
# The suite through ctest, told short: the tests that failed in full (their
# result line and their output), then ctest's summary. Everything ctest
# printed is kept in BUILD/Testing/Temporary/run_tests.log, and the output of
# every test, passed ones too, in ctest's own LastTest.log beside it.
#
#   scripts/run_tests.sh BUILD JOBS [ctest options...]
#
# Ends with ctest's exit code.
set -uo pipefail
build=$1
jobs=$2
shift 2
log=$build/Testing/Temporary/run_tests.log
mkdir -p "$(dirname "$log")"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" >"$log" 2>&1
status=$?

# A failed test's output follows its result line up to the next result or
# start line; the summary begins at "NN% tests passed". Without a summary
# (ctest could not run the suite) the whole log is shown.
awk '
  /^[0-9]+% tests passed/ { summary = 1 }
  summary { print; next }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    failed = ($0 !~ / Passed +[0-9.]+ sec$/ && $0 !~ /\*\*\*Skipped/)
    if (failed) print
    next
  }
  /^ +Start +[0-9]+: / { failed = 0; next }
  failed { print }
  END { exit summary ? 0 : 1 }
' "$log" || cat "$log"
echo "All of ctest's output: $log"
exit "$status"
