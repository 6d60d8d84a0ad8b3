#!/usr/bin/env bash
# Lists every function, method, constructor and lambda declared in the
# tree's own sources and headers that takes more than MAX parameters
# (default 6), one line each, "file:line: name: N parameters", sorted; exits
# 1 when there is one. clang-query reads each source as the compiler does,
# from BUILD's compile_commands.json (configured here when it is missing),
# JOBS files at once; a declaration in a header is found through the
# sources that include it. Code that only the Windows build compiles is in
# a Windows build's commands (cmake/mingw-w64.cmake), which clang reads as
# MinGW's compiler does.
#
#   scripts/long_parameter_lists.sh BUILD [JOBS] [MAX]
set -uo pipefail
build=${1:?usage: long_parameter_lists.sh BUILD [JOBS] [MAX]}
jobs=${2:-$(nproc)}
max=${3:-6}
root=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null || exit 2
fi
query=$(command -v clang-query || command -v clang-query-14) || {
  echo "long_parameter_lists: clang-query is not installed" >&2
  exit 2
}
# The tree's own folders (not a build directory's, whose names have a "-").
own="^$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')/[a-z]+/"
counts=$(seq $((max + 1)) 64 | sed 's/.*/parameterCountIs(&)/' | paste -sd, -)
matcher="functionDecl(anyOf($counts), unless(isImplicit()), unless(isInstantiated()),
  isExpansionInFileMatching(\"$own\"))"
# A MinGW cross build: clang is told the target and the compiler's own
# header directories.
extra=()
compiler=$(sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "$build/compile_commands.json" | head -1)
if [[ $compiler == *mingw32* ]]; then
  extra+=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-Wno-unknown-warning-option)
  while read -r dir; do extra+=("--extra-arg=-isystem$dir"); done < <(
    echo | "$compiler" -x c++ -E -v - 2>&1 |
      sed -n '/^#include <...> search starts here:/,/^End of search list./p' | sed -n 's/^ //p')
fi
sources=$(sed -n 's/^ *"file": "\(.*\)",\?$/\1/p' "$build/compile_commands.json" |
  grep -E "$own" | sort -u)

# Each match is dumped as its declaration's first line, e.g.
#   FunctionDecl 0x... </src/a.cc:12:1, line:30:1> line:12:6 name 'int (int, char)'
# whose type gives the count: the commas at the top of its parameter list.
# A declaration is named once, where it is first declared (a later one has
# "prev").
found=$(printf '%s\n' "$sources" |
  xargs -P "$jobs" -I{} "$query" -p "$build" "${extra[@]}" -c "set output dump" -c "match $matcher" {} 2>/dev/null |
  grep -E '^(CXXConstructor|CXXMethod|CXXConversion|CXXDestructor|CXXDeductionGuide|Function)Decl ' |
  grep -v ' prev 0x' |
  awk -v root="$root/" '
    {
      file = $0; sub(/^[^<]*</, "", file); sub(/[,>].*/, "", file)
      split(file, at, ":"); line = at[2]; file = at[1]; sub(root, "", file)
      type = $0; sub(/^[^\047]*\047/, "", type); sub(/\047[^\047]*$/, "", type)
      gsub(/\(anonymous namespace\)/, "", type)
      name = $0; sub(/ \047.*/, "", name); sub(/.* /, "", name)
      if (name == "operator()") name = "lambda"
      # The parameter list is the first "(" outside any <...>.
      depth = 0; params = 0; inside = 0; angle = 0
      for (i = 1; i <= length(type); ++i) {
        c = substr(type, i, 1)
        if (c == "<") ++angle; else if (c == ">") --angle
        else if (c == "(") { if (++depth == 1 && angle == 0 && !inside) { inside = 1; params = 1 } }
        else if (c == ")") { if (--depth == 0 && inside == 1) inside = 2 }
        else if (c == "," && depth == 1 && inside == 1) ++params
      }
      print file ":" line ": " name ": " params " parameters"
    }' | sort -u -t: -k1,1 -k2,2n)
if [ -z "$found" ]; then
  echo "no function takes more than $max parameters"
  exit 0
fi
printf '%s\n' "$found"
echo "$(printf '%s\n' "$found" | wc -l) declarations take more than $max parameters"
exit 1
