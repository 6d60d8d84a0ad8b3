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
    testsupport/temp_dir.h | testsupport/program_run.h | testsupport/tmux_pane.h | testsupport/share.h) return 0 ;;
    *) return 1 ;;
  esac
}

# The rooms of platform/: the interfaces and shared code in platform/ itself,
# the simulated NetWare station in station/, the OS-neutral sound devices in
# sound/, the platform each OS builds the same way in assembly/, each OS's
# implementation in a room of its own, the test doubles in testing/. A room may
# include platform/ itself; the OS rooms and testing/ the station and the sound
# devices too; assembly/ the station; the OS rooms assembly/; tests the doubles
# of testing/; the shared code no other room.
platform_room_of() {
  case $1 in
    platform/linux/*) echo linux ;;
    platform/windows/*) echo windows ;;
    platform/station/*) echo station ;;
    platform/sound/*) echo sound ;;
    platform/assembly/*) echo assembly ;;
    platform/testing/*) echo testing ;;
    platform/*/*) echo unknown ;;
    platform/*) echo shared ;;
  esac
}

# True when a file of room $1 may include a header of room $2.
platform_room_may_include() {
  [ "$1" = "$2" ] && return 0
  [ "$2" = shared ] && return 0
  case $1:$2 in
    linux:station | windows:station | testing:station) return 0 ;;
    linux:sound | windows:sound | testing:sound) return 0 ;;
    assembly:station | linux:assembly | windows:assembly) return 0 ;;
  esac
  return 1
}

# The OS room whose code alone may include a system header: the POSIX
# headers in linux/, the Windows headers in windows/. Any other header with an
# extension (C headers such as <stdint.h>) belongs to either.
os_room_of_header() {
  case ${1,,} in
    windows.h | winsock*.h | winbase.h | winnt.h | winerror.h | mmsystem.h | shlobj.h | \
    shellapi.h | io.h | direct.h | conio.h | process.h | tlhelp32.h | synchapi.h) echo windows ;;
    *) echo linux ;;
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
        if [ "$target" = "$folder" ]; then
          if [ "$folder" = platform ]; then
            from_room=$(platform_room_of "$file")
            to_room=$(platform_room_of "$header")
            if [ "$to_room" = unknown ] || [ "$from_room" = unknown ]; then
              report "$file" "includes \"$header\": a room of platform/ that docs/architecture.md does not name"
            elif [ "$to_room" = testing ] && is_test_code "$file"; then
              :
            elif ! platform_room_may_include "$from_room" "$to_room"; then
              report "$file" "includes \"$header\" of platform/$to_room/, which platform/$from_room/ may not"
            fi
          fi
          continue
        fi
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
        if [ "$folder" = platform ]; then
          header_room=$(os_room_of_header "$header")
          file_room=$(platform_room_of "$file")
          [ "$file_room" = "$header_room" ] && continue
          # The platform's own tests of the host may be built for either OS.
          is_test_code "$file" && [ "$file_room" = testing ] && continue
          report "$file" "includes the system header <$header>, which only platform/$header_room/ may"
          continue
        fi
        # The end-to-end tests and their helpers drive the built program as a
        # real child on the real system (file modes, signals, other users);
        # so do the benchmark's measuring tool and its counting file system.
        [ "$folder" = testsupport ] && continue
        case $file in *_e2e_test.cc | bench/measure.cc | bench/counting_fs.cc) continue ;; esac
        report "$file" "includes the system header <$header>, which only platform/$(os_room_of_header "$header")/ may"
      fi
    done < "$file"
  done
done

if [ "$breaches" -gt 0 ]; then
  echo "$breaches include(s) break the layers (see docs/architecture.md)"
  exit 1
fi
echo "The includes keep to the layers."
