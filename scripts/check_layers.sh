#!/usr/bin/env bash
# Checks the include lines of every source file against the layers that
# docs/architecture.md describes. Prints each breach and exits 1 when there
# is one. Usage: check_layers.sh [source-dir] (default: the tree above this
# script).
set -u
script_dir=$(cd "$(dirname "$0")" && pwd)
root=${1:-$(dirname "$script_dir")}
cd "$root" || exit 2

# The rank of each top-level folder: a folder may include its own headers and
# those of a folder of a lower rank; folders of the same rank are peers and
# include nothing of each other.
rank_of() {
  case $1 in
    dos) echo 0 ;;
    platform) echo 1 ;;
    nls | netware) echo 2 ;;
    services) echo 3 ;;
    messages | sound) echo 4 ;;
    noticeboards | mailbox) echo 5 ;;
    driver) echo 6 ;;
    fuzz | bench | testsupport) echo 7 ;;
    *) echo "" ;;
  esac
}

# Test code: the tests, the test doubles in <folder>/testing/, and the folders
# that exist only for tests, fuzzing and measuring.
is_test_code() {
  case $1 in
    *_test.cc | */testing/* | testsupport/* | fuzz/* | bench/*) return 0 ;;
    *) return 1 ;;
  esac
}

# The helpers for end-to-end tests, which any test may use: they run the
# built program and link no layer of it.
is_end_to_end_helper() {
  case $1 in
    testsupport/temp_dir.h | testsupport/program_run.h) return 0 ;;
    *) return 1 ;;
  esac
}

breaches=0
report() {
  echo "$1: $2"
  breaches=$((breaches + 1))
}

for folder in */; do
  folder=${folder%/}
  # A build directory inside the source tree is not source.
  [ -e "$folder/CMakeCache.txt" ] && continue
  files=$(find "$folder" \( -name '*.cc' -o -name '*.h' \) -type f | sort)
  [ -z "$files" ] && continue
  rank=$(rank_of "$folder")
  if [ -z "$rank" ]; then
    report "$folder/" "a folder of no layer: give it one in docs/architecture.md and in scripts/check_layers.sh"
    continue
  fi
  for file in $files; do
    while IFS= read -r line; do
      if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
        header=${BASH_REMATCH[1]}
        target=${header%%/*}
        if [ "$target" = "$header" ]; then
          report "$file" "includes \"$header\" without its folder"
          continue
        fi
        if [[ $header == */testing/* ]] && ! is_test_code "$file"; then
          report "$file" "program code includes the test double \"$header\""
          continue
        fi
        if [ "$target" = testsupport ]; then
          if ! is_test_code "$file"; then
            report "$file" "program code includes the test helper \"$header\""
          elif [ "$folder" != testsupport ] && ! is_end_to_end_helper "$header"; then
            report "$file" "includes \"$header\", which links layers above this test's own"
          fi
          continue
        fi
        [ "$target" = "$folder" ] && continue
        target_rank=$(rank_of "$target")
        if [ -z "$target_rank" ]; then
          report "$file" "includes \"$header\" from a folder of no layer"
        elif [ "$target_rank" -ge "$rank" ]; then
          report "$file" "includes \"$header\" of a layer not below $folder/"
        fi
      elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
        header=${BASH_REMATCH[1]}
        # The C++ standard headers have no extension; test and benchmark
        # frameworks are allowed in test code. Every other system header (the
        # POSIX and C headers, iconv, ALSA) belongs to the platform.
        case $header in
          */* | *.h) ;;
          *) continue ;;
        esac
        case $header in
          gtest/* | gmock/* | benchmark/*) is_test_code "$file" && continue ;;
        esac
        [ "$folder" = platform ] && continue
        # The end-to-end tests and their helpers drive the built program as a
        # real child on the real system (file modes, signals, other users);
        # so does the benchmark's measuring tool.
        [ "$folder" = testsupport ] && continue
        case $file in *_e2e_test.cc | bench/measure.cc) continue ;; esac
        report "$file" "includes the system header <$header>, which only platform/ may"
      fi
    done < "$file"
  done
done

if [ "$breaches" -gt 0 ]; then
  echo "$breaches include(s) break the layers (see docs/architecture.md)"
  exit 1
fi
echo "The includes keep to the layers."
