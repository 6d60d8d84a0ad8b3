#!/usr/bin/env bash
# The benchmark's file-server figures, on a site seen through counting_fs
# (a pass-through file system that counts each kind of request and can
# answer each after a delay, as a file server's round trip): requests per
# message of each mode beside find and grep on the same mount, whether a run
# reads a directory twice, and the times with DELAY_US per request. Each
# run gets a mount of its own, so that none finds what another left in the
# kernel's caches.
#
#   bench/file_server.sh BUILD_DIR SITE PAIRS DELAY_US
#
# SITE is a generated site (bench/run.sh): nb/, pmail/ann, pmail/john and
# pmail/mary. Where FUSE cannot be used it says so in one line and ends
# without failing.
set -euo pipefail
build=$(cd "$1" && pwd) site=$(cd "$2" && pwd) pairs=$3 delay=$4
counting_fs=$build/bench/counting_fs
measure=$build/bench/measure

skip() {
  echo "File-server figures: skipped ($1)."
  exit 0
}
[ -x "$counting_fs" ] || skip "counting_fs was not built: libfuse3-dev is missing"
[ -c /dev/fuse ] || skip "/dev/fuse is missing"
command -v fusermount3 >/dev/null 2>&1 || skip "fusermount3 is missing (Debian package fuse3)"

mount_point=$(mktemp -d "${TMPDIR:-/tmp}/tessaryn-mount.XXXXXX")
fs_pid=
unmount_site() {
  if [ -n "$fs_pid" ]; then
    fusermount3 -u "$mount_point" 2>/dev/null || true
    wait "$fs_pid" 2>/dev/null || true
    fs_pid=
  fi
}
trap 'unmount_site; rmdir "$mount_point" 2>/dev/null || true' EXIT

# mount_site DELAY_US: the site at $mount_point, with a fresh kernel cache.
mount_site() {
  "$counting_fs" "$site" "$mount_point" "$1" 2>/dev/null &
  fs_pid=$!
  local tries
  for ((tries = 0; tries < 100; tries++)); do
    [ -e "$mount_point/nb" ] && return 0
    kill -0 "$fs_pid" 2>/dev/null || break
    sleep 0.05
  done
  fs_pid=
  return 1
}
mount_site 0 || skip "the pass-through file system could not be mounted here"
unmount_site

program_env=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_CONSOLE=raw "DOS_DRIVE_C=$mount_point"
             "NB=$mount_point/nb")
messages_nb=$(find "$site/nb" -iname '*.cnb' -size +0 | wc -l)
messages_mail=$(find "$site/pmail/mary" -iname '*.cnm' -size +0 | wc -l)

# counted MESSAGES COMMAND...: "requests-per-message directories-read-again"
# for one run of COMMAND on a fresh mount.
counted() {
  local messages=$1
  shift
  mount_site 0
  (cd "$mount_point" && "$@" >/dev/null 2>&1) || true
  local counts
  counts=$(cat "$mount_point/.counts")
  unmount_site
  awk -v n="$messages" '$1 == "directories_read_again" { again = $2; next }
    { total += $2 } END { printf "%.2f %d", (n > 0 ? total / n : 0), again }' <<<"$counts"
}

rows=()
# count_row NAME MESSAGES YARDSTICK-NAME -- PROGRAM... -- YARDSTICK...
count_row() {
  local name=$1 messages=$2 yardstick_name=$3
  shift 4
  local -a program=() yardstick=()
  while [ "$1" != -- ]; do program+=("$1"); shift; done
  shift
  yardstick=("$@")
  local a b
  read -r -a a <<<"$(counted "$messages" "${program[@]}")"
  read -r -a b <<<"$(counted "$messages" "${yardstick[@]}")"
  rows+=("$(printf '| %-30s | %8s | %-30s | %8s | %6s | %6s |' "$name" "${a[0]}" \
    "$yardstick_name" "${b[0]}" "${a[1]}" "${b[1]}")")
}

count_row "noticeboard scan" "$messages_nb" "find -iname '*.cnb' -size +0" -- \
  "${program_env[@]}" "$build/tessaryn" -u:john -- find nb -iname '*.cnb' -size +0
count_row "-i over every message" "$messages_nb" "grep -r -m1 -H '^Subject:'" -- \
  "${program_env[@]}" "$build/tessaryn" -u:ann -i -- grep -r -m1 -H '^Subject:' nb
count_row "new-mail count" "$messages_mail" "find -iname '*.cnm' -size +0" -- \
  "${program_env[@]}" "$build/skelmor" -u:mary -- find pmail/mary -iname '*.cnm' -size +0
count_row "quelp" "$messages_mail" "grep -r -m1 -H '^Subject:'" -- \
  "${program_env[@]}" "$build/quelp" -u:mary -z -- grep -r -m1 -H '^Subject:' pmail/mary

echo
echo "Through the counting file system ($messages_nb noticeboard messages, $messages_mail new-mail" \
  "files; a fresh mount for each run): requests per message, and directories read more than once."
echo
printf '| %-30s | %8s | %-30s | %8s | %6s | %6s |\n' "Work" "program" "Yardstick" "yardst." \
  "again" "again"
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..10})" \
  "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..8})" \
  "$(printf -- '-%.0s' {1..8})"
printf '%s\n' "${rows[@]}"

# timed COMMAND...: the seconds of one run on a fresh mount with the delay.
timed() {
  mount_site "$delay"
  local result
  result=$(cd "$mount_point" && "$measure" "$@" 2>/dev/null)
  unmount_site
  echo "${result%% *}"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

rows=()
# time_row NAME YARDSTICK-NAME -- PROGRAM... -- YARDSTICK...: PAIRS runs
# each, alternating.
time_row() {
  local name=$1 yardstick_name=$2
  shift 3
  local -a program=() yardstick=()
  while [ "$1" != -- ]; do program+=("$1"); shift; done
  shift
  yardstick=("$@")
  local a_times=() b_times=() ratios=() i a b
  for ((i = 0; i < pairs; i++)); do
    a=$(timed "${program[@]}")
    b=$(timed "${yardstick[@]}")
    a_times+=("$a") b_times+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { print (b > 0 ? a / b : 0) }')")
  done
  rows+=("$(printf '| %-30s | %9.3f s | %-30s | %9.3f s | %6.2fx |' "$name" \
    "$(printf '%s\n' "${a_times[@]}" | median)" "$yardstick_name" \
    "$(printf '%s\n' "${b_times[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | median)")")
}

time_row "-i over every message" "grep -r -m1 -H '^Subject:'" -- \
  "${program_env[@]}" "$build/tessaryn" -u:ann -i -- grep -r -m1 -H '^Subject:' nb
time_row "quelp" "grep -r -m1 -H '^Subject:'" -- \
  "${program_env[@]}" "$build/quelp" -u:mary -z -- grep -r -m1 -H '^Subject:' pmail/mary

echo
echo "With $delay microseconds per request (a file server's round trip): $pairs pairs each," \
  "alternating, a fresh mount for each run; medians."
echo
printf '| %-30s | %11s | %-30s | %11s | %7s |\n' "Work" "program" "Yardstick" "yardstick" "ratio"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" \
  "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..9})"
printf '%s\n' "${rows[@]}"
