#!/usr/bin/env bash
# The parameter check on a small tree of its own: it names each kind of
# declaration over six parameters once, with its count, and passes a tree
# where none is.
set -u
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/scripts" "$scratch/src" "$scratch/build"
cp "$here/long_parameter_lists.sh" "$scratch/scripts/"
cat > "$scratch/src/a.h" <<'CODE'
#pragma once
#include <functional>
#include <string>
namespace {
struct Scan {
  // An empty body, and a member-initialiser list only.
  Scan(int a, int b, int c, int d, int e, int f, int g) : a_(a) {}
  int a_;
};
}  // namespace
void seven(int, int, int, int, int, int, std::function<void(int, int, int, int, int, int, int)>);
void six(int a, int b, int c, int d, int e, int f);
CODE
cat > "$scratch/src/a.cc" <<'CODE'
#include "src/a.h"
void seven(int, int, int, int, int, int, std::function<void(int, int, int, int, int, int, int)>) {}
auto lambda = [](int a, int b, int c, int d, int e, int f, std::string g) { return a; };
CODE
cat > "$scratch/src/b.cc" <<'CODE'
#include "src/a.h"
void six(int a, int b, int c, int d, int e, int f) {}
CODE
# As CMake writes it: one field a line.
printf '[\n' > "$scratch/build/compile_commands.json"
for f in a b; do
  printf '{\n  "directory": "%s",\n  "command": "c++ -std=c++20 -I%s -c %s",\n  "file": "%s"\n}%s\n' \
    "$scratch/build" "$scratch" "$scratch/src/$f.cc" "$scratch/src/$f.cc" \
    "$([ $f = a ] && echo ,)" >> "$scratch/build/compile_commands.json"
done
printf ']\n' >> "$scratch/build/compile_commands.json"

failures=0
expected='src/a.cc:3: lambda: 7 parameters
src/a.h:7: Scan: 7 parameters
src/a.h:11: seven: 7 parameters
3 declarations take more than 6 parameters'
out=$("$scratch/scripts/long_parameter_lists.sh" "$scratch/build" 2)
status=$?
if [ "$status" -ne 1 ] || [ "$out" != "$expected" ]; then
  echo "FAILED: over six parameters: status $status, output:"; echo "$out"
  failures=$((failures + 1))
fi
out=$("$scratch/scripts/long_parameter_lists.sh" "$scratch/build" 2 7)
status=$?
if [ "$status" -ne 0 ] || [ "$out" != "no function takes more than 7 parameters" ]; then
  echo "FAILED: none over seven: status $status, output:"; echo "$out"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "long_parameter_lists: all cases pass"
exit $((failures > 0))
