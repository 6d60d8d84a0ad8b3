#!/usr/bin/env bash
# The benchmark's file-server figures, on a site seen through counting_fs
# (a pass-through file system that counts each kind of request and can
# answer each after a delay, as a file server's round trip): requests per
# message of each mode beside find and grep (and fd and ripgrep, where
# installed) on the same mount, whether a run reads a directory twice, and
# the times with each DELAY_US per request. Each run gets a mount of its
# own, so that none finds what another left in the kernel's caches. With
# BENCH_CPUS (a taskset list) every run is pinned to those processors.
#
#   bench/file_server.sh BUILD_DIR SITE PAIRS DELAY_US...
#
# SITE is a generated site (bench/run.sh): nb/, pmail/ann, pmail/john and
# pmail/mary. Where FUSE cannot be used it says so in one line and ends
# without failing.
set -euo pipefail
build=$(cd "$1" && pwd) site=$(cd "$2" && pwd) pairs=$3
shift 3
delays=("$@")
counting_fs=$build/bench/counting_fs
measure=$build/bench/measure
pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")
. "$(dirname "$0")/sides.sh"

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
[ -n "${BENCH_THREADS:-}" ] && program_env+=("TESSARYN_THREADS=$BENCH_THREADS")
messages_nb=$(find "$site/nb" -iname '*.cnb' -size +0 | wc -l)
messages_mail=$(find "$site/pmail/mary" -iname '*.cnm' -size +0 | wc -l)

# counted MESSAGES COMMAND...: "requests-per-message directories-read-again"
# for one run of COMMAND on a fresh mount.
counted() {
  local messages=$1
  shift
  mount_site 0
  (cd "$mount_point" && "${pin[@]}" "$@" >/dev/null 2>&1) || true
  local counts
  counts=$(cat "$mount_point/.counts")
  unmount_site
  awk -v n="$messages" '$1 == "directories_read_again" { again = $2; next }
    { total += $2 } END { printf "%.2f %d", (n > 0 ? total / n : 0), again }' <<<"$counts"
}

rows=()
# count_row UNUSED MESSAGES NAME YARDSTICK-NAME -- PROGRAM... -- YARDSTICK...
#           [-- PEER-NAME PEER...]
count_row() {
  local messages=$2 name=$3 yardstick_name=$4
  shift 5
  split_sides "$@"
  local -a program=("${side_program[@]}") yardstick=("${side_yardstick[@]}") peer=("${side_peer[@]}")
  local peer_name=$side_peer_name
  local a b c=("" "")
  read -r -a a <<<"$(counted "$messages" "${program[@]}")"
  read -r -a b <<<"$(counted "$messages" "${yardstick[@]}")"
  [ ${#peer[@]} -gt 0 ] && read -r -a c <<<"$(counted "$messages" "${peer[@]}")"
  rows+=("$(printf '| %-30s | %8s | %-30s | %8s | %-30s | %8s | %6s | %6s |' "$name" "${a[0]}" \
    "$yardstick_name" "${b[0]}" "$peer_name" "${c[0]}" "${a[1]}" "${b[1]}")")
}

every_row count_row ""

echo
echo "Through the counting file system ($messages_nb noticeboard messages, $messages_mail new-mail" \
  "files; a fresh mount for each run): requests per message, and directories read more than once."
echo
printf '| %-30s | %8s | %-30s | %8s | %-30s | %8s | %6s | %6s |\n' "Work" "program" "Yardstick" \
  "yardst." "Best peer" "peer" "again" "again"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..10})" \
  "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..32})" \
  "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..8})" "$(printf -- '-%.0s' {1..8})"
printf '%s\n' "${rows[@]}"

# timed DELAY COMMAND...: the seconds of one run on a fresh mount with DELAY
# microseconds a request.
timed() {
  local delay=$1
  shift
  mount_site "$delay"
  local result
  result=$(cd "$mount_point" && "${pin[@]}" "$measure" "$@" 2>/dev/null)
  unmount_site
  echo "${result%% *}"
}

# time_row DELAY MESSAGES NAME YARDSTICK-NAME -- PROGRAM... -- YARDSTICK...
#          [-- PEER-NAME PEER...]: PAIRS rounds, alternating.
time_row() {
  local delay=$1 name=$3 yardstick_name=$4
  shift 5
  split_sides "$@"
  local -a program=("${side_program[@]}") yardstick=("${side_yardstick[@]}") peer=("${side_peer[@]}")
  local peer_name=$side_peer_name
  local a_times=() b_times=() c_times=() ratios=() peer_ratios=() i a b c=0
  for ((i = 0; i < pairs; i++)); do
    a=$(timed "$delay" "${program[@]}")
    b=$(timed "$delay" "${yardstick[@]}")
    [ ${#peer[@]} -gt 0 ] && c=$(timed "$delay" "${peer[@]}")
    a_times+=("$a") b_times+=("$b") c_times+=("$c")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { print (b > 0 ? a / b : 0) }')")
    peer_ratios+=("$(awk -v a="$a" -v c="$c" 'BEGIN { print (c > 0 ? a / c : 0) }')")
  done
  local cells
  if [ ${#peer[@]} -gt 0 ]; then
    cells=$(peer_cells "$peer_name" "$(printf '%s\n' "${c_times[@]}" | median)" \
      "$(printf '%s\n' "${peer_ratios[@]}" | median)")
  else
    cells=$(peer_cells "$peer_name")
  fi
  rows+=("$(printf '| %-30s | %9.3f s | %-30s | %9.3f s | %6.2fx | %s |' "$name" \
    "$(printf '%s\n' "${a_times[@]}" | median)" "$yardstick_name" \
    "$(printf '%s\n' "${b_times[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | median)" \
    "$cells")")
}

for delay in "${delays[@]}"; do
  rows=()
  every_row time_row "$delay"
  echo
  echo "With $delay microseconds per request (a file server's round trip): $pairs rounds each," \
    "alternating, a fresh mount for each run; medians."
  echo
  printf '| %-30s | %11s | %-30s | %11s | %7s | %-30s | %11s | %7s |\n' "Work" "program" "Yardstick" \
    "yardstick" "ratio" "Best peer" "peer" "ratio"
  printf '|%s|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" \
    "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..9})" \
    "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..9})"
  printf '%s\n' "${rows[@]}"
done
