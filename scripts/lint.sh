#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every source file of the
# Linux build, JOBS at once: BUILD is a build directory of its own, set up
# only for its compile_commands.json (nothing is built). Any finding in the
# tree's own sources or headers fails the run; the findings are shown, the
# rest of clang-tidy's output is in BUILD/lint.log.
#
#   scripts/lint.sh BUILD JOBS
set -uo pipefail
build=$1
jobs=$2
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null || exit 1
# The tree's own folders (not a build directory's, whose names have a "-").
own="^$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')/[a-z]+/"
log=$build/lint.log
run-clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="$own" "$own" >"$log" 2>&1
status=$?
# The findings with their source lines and notes, without the commands run
# (and without the colours, which run-clang-tidy always asks for).
sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E '^(clang-tidy|Running clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)'

[ "$status" -eq 0 ] && echo "lint: no findings" || echo "lint: findings above (all output: $log)"
exit "$status"
