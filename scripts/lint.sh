#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every source file of the
# Linux build, JOBS at once: BUILD is a build directory of its own, set up
# only for its compile_commands.json (nothing is built). With WINDOWS_BUILD,
# the Windows room (platform/windows/) too, parsed as the MinGW-w64 cross
# build compiles it (cmake/mingw-w64.cmake): clang for the MinGW target, on
# the C++ library of that compiler. Any finding in the tree's own sources or
# headers fails the run; the findings are shown, the rest of clang-tidy's
# output is in BUILD/lint.log (and WINDOWS_BUILD/lint.log).
#
#   scripts/lint.sh BUILD JOBS [WINDOWS_BUILD]
set -uo pipefail
build=$1
jobs=$2
windows_build=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
# The tree's own folders (not a build directory's, whose names have a "-").
own="^$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')/[a-z]+/"

# tidy LOG FILES-REGEX [RUN-CLANG-TIDY ARGUMENTS...]: the findings with their
# source lines and notes, without the commands run (and without the colours,
# which run-clang-tidy always asks for); the status of run-clang-tidy.
tidy() {
  local log=$1 files=$2
  shift 2
  run-clang-tidy -j "$jobs" -quiet -header-filter="$own" "$@" "$files" >"$log" 2>&1
  local status=$?
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v -E '^(clang-tidy|Running clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)'
  return "$status"
}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null || exit 1
tidy "$build/lint.log" "$own" -p "$build"
status=$?
logs=$build/lint.log

if [ -n "$windows_build" ]; then
  cmake -S "$root" -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null || exit 1
  # The C++ library's headers of the cross compiler, which clang does not
  # find for the MinGW target by itself; the options only g++ knows
  # (-Wno-restrict) are no error of clang's, even with -Werror (CI).
  compiler=$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "$windows_build/compile_commands.json" |
    head -n 1)
  library=()
  while read -r directory; do
    library+=("-extra-arg=-isystem$directory")
  done < <(echo | "$compiler" -E -x c++ - -v 2>&1 |
    sed -n '/^#include <...> search starts here:/,/^End of search list/p' | grep '/c++' |
    sed 's/^ *//')
  tidy "$windows_build/lint.log" "$(printf '%s' "$own" | sed 's|\[a-z\]+/$|platform/windows/|')" \
    -p "$windows_build" -extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc++ \
    -extra-arg=-Wno-unknown-warning-option "${library[@]}"
  windows_status=$?
  [ "$status" -eq 0 ] && status=$windows_status
  logs="$logs, $windows_build/lint.log"
fi

[ "$status" -eq 0 ] && echo "lint: no findings" || echo "lint: findings above (all output: $logs)"
exit "$status"
