#!/usr/bin/env bash
# The side-by-side benchmark: each of the program's jobs against a standard
# tool that does the least the job needs, on sites generated once into a
# temporary directory. Each pair runs alternately (A B A B ...) after a
# warm-up; the table gives the medians, the median of the pairwise ratios and
# the peak memory of each (the kernel's accounting of the process).
#
#   bench/run.sh [--tiny] BUILD_DIR
#
# --tiny: small sites and one pair without warm-up, for the tests (it checks
# that every command runs; its figures mean nothing).
set -euo pipefail

tiny=false
if [ "${1:-}" = --tiny ]; then
  tiny=true
  shift
fi
build=$(cd "${1:?usage: run.sh [--tiny] BUILD_DIR}" && pwd)
generator=$build/bench/site_generator
measure=$build/bench/measure

if $tiny; then
  fanout=2 depth=2 messages=3 mail=20 records=1000 big=30 pairs=1 warmup=0
else
  # 1,111 noticeboards of 100 messages (111,100), 10,000 new-mail files, a
  # read-status file of 1,000,000 records (128 MB), one noticeboard of 30,000
  # new messages for -y.
  fanout=10 depth=3 messages=100 mail=10000 records=1000000 big=30000
  pairs=${BENCH_PAIRS:-7} warmup=1
fi

# BENCH_DIR keeps the sites for a look afterwards; by default they go.
if [ -n "${BENCH_DIR:-}" ]; then
  work=$BENCH_DIR
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/tessaryn-bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi

# site_env SITE NB: the environment the program runs in on a site.
# BENCH_THREADS, when set, is the program's TESSARYN_THREADS (1: no threads),
# for the same table without them.
site_env() {
  local site=$1 nb=$2
  echo "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_CONSOLE=raw DOS_DRIVE_C=$site NB=$nb" \
    "${BENCH_THREADS:+TESSARYN_THREADS=$BENCH_THREADS}"
}

# make_site DIR FANOUT DEPTH MESSAGES MAIL RECORDS BIG
make_site() {
  local site=$1 f=$2 d=$3 m=$4 k=$5 r=$6 b=$7
  mkdir -p "$site/pmail/john" "$site/pmail/ann" "$site/pmail/mary" "$site/pmail/bob" \
    "$site/pmail/carl"
  # John has read two of every three noticeboard messages: the program
  # itself marks them (-y) before the rest arrive.
  "$generator" noticeboards "$site/nb" "$f" "$d" "$m" read
  $(site_env "$site" "$site/nb") "$build/tessaryn" -u:john -q -o -y >/dev/null || true
  "$generator" noticeboards "$site/nb" "$f" "$d" "$m" unread
  # Mary has new mail and no noticeboards.
  printf '<ROOT>\r\n' >"$site/pmail/mary/nb.off"
  "$generator" mail "$site/pmail/mary" "$k"
  # Bob's read status is large (in the order a save writes it; the same
  # records shuffled beside it); his noticeboards are three new messages.
  "$generator" status "$site/pmail/bob/NB.PM#" "$r"
  cp "$site/pmail/bob/NB.PM#" "$site/bob-status"
  "$generator" status "$site/shuffled-status" "$r" shuffled
  # The same number of records all for one board, the root that Bob's scan meets.
  "$generator" status "$site/one-board-status" "$r" one-board
  "$generator" noticeboards "$site/small-nb" 1 0 3 all
  # The same file as a save with a new noticeboard leaves it: its record at the head.
  $(site_env "$site" "$site/small-nb") "$build/tessaryn" -u:bob -q -o -y >/dev/null || true
  cp "$site/pmail/bob/NB.PM#" "$site/saved-status"
  cp "$site/bob-status" "$site/pmail/bob/NB.PM#"
  # Carl has read nothing of one large noticeboard, and marks it all (-y).
  "$generator" noticeboards "$site/big-nb" 1 0 "$b" all
}

# make_diamond DIR BOARDS: a root and BOARDS noticeboards below it, one new
# message each; two links from the root to the first board, two from each
# board to the next and two from the last back to the first. The ways to the
# last board double with every board; the walk lists each board once.
make_diamond() {
  local nb=$1/nb n=$2 i next
  mkdir -p "$1/pmail/john" "$nb"
  : >"$nb/nb.id"
  for ((i = 1; i <= n; i++)); do
    mkdir -p "$nb/B$i"
    : >"$nb/B$i/nb.id"
    printf 'From: a@b\r\nSubject: board %d\r\n\r\nbody\r\n' "$i" >"$nb/B$i/00000001.CNB"
  done
  ln -s B1 "$nb/L1"
  ln -s B1 "$nb/L2"
  for ((i = 1; i <= n; i++)); do
    next=$((i == n ? 1 : i + 1))
    ln -s "../B$next" "$nb/B$i/L1"
    ln -s "../B$next" "$nb/B$i/L2"
  done
}

echo "Generating the sites in $work ..." >&2
diamond_boards=16
make_diamond "$work/diamond" "$diamond_boards"
make_site "$work/full" "$fanout" "$depth" "$messages" "$mail" "$records" "$big"
make_site "$work/tenth" "$fanout" "$((depth - 1))" "$messages" "$((mail / 10))" "$((records / 10))" \
  "$((big / 10))"
files=$(find "$work/full/nb" -iname '*.cnb' | wc -l)
boards=$(find "$work/full/nb" -iname 'nb.id' | wc -l)

# Every side of every pair runs on the same processors: BENCH_CPUS (a
# taskset list), by default the first four where there are four.
if [ -z "${BENCH_CPUS+set}" ] && command -v taskset >/dev/null 2>&1 && [ "$(nproc)" -ge 4 ]; then
  BENCH_CPUS=0-3
fi
export BENCH_CPUS=${BENCH_CPUS:-}
pin=()
[ -n "$BENCH_CPUS" ] && pin=(taskset -c "$BENCH_CPUS")

# One measured run: "seconds peak-kilobytes exit-code". BEFORE (a command,
# may be empty) runs first, untimed.
measured() {
  local before=$1
  shift
  [ -n "$before" ] && eval "$before"
  "${pin[@]}" "$measure" "$@"
}

rows=()
failures=0
declare -A median_of peak_of

. "$(dirname "$0")/sides.sh"

# pair NAME YARDSTICK-NAME BEFORE EXPECTED -- PROGRAM... -- YARDSTICK...
#      [-- PEER-NAME PEER...]
# EXPECTED: the program's exit code (its count), checked on every run; the
# yardstick and the peer exit with 0, or with 1 for a search that found
# nothing. The peer, when named and installed, runs in the same rounds.
pair() {
  local name=$1 yardstick_name=$2 before=$3 expected=$4
  shift 5
  split_sides "$@"
  local -a program=("${side_program[@]}") yardstick=("${side_yardstick[@]}") peer=("${side_peer[@]}")
  local peer_name=$side_peer_name
  local a_times=() b_times=() c_times=() ratios=() peer_ratios=() a_peaks=() b_peaks=() i a b c
  for ((i = 0; i < warmup; i++)); do
    measured "$before" "${program[@]}" >/dev/null
    measured "" "${yardstick[@]}" >/dev/null
    [ ${#peer[@]} -gt 0 ] && measured "" "${peer[@]}" >/dev/null
  done
  for ((i = 0; i < pairs; i++)); do
    read -r -a a <<<"$(measured "$before" "${program[@]}")"
    read -r -a b <<<"$(measured "" "${yardstick[@]}")"
    c=(0 0 0)
    [ ${#peer[@]} -gt 0 ] && read -r -a c <<<"$(measured "" "${peer[@]}")"
    if [ "${a[2]}" -ne "$expected" ] || [ "${b[2]}" -gt 1 ] || [ "${c[2]}" -gt 1 ]; then
      echo "bench: $name: exit codes ${a[2]} (expected $expected), ${b[2]} and ${c[2]}" >&2
      failures=$((failures + 1))
    fi
    a_times+=("${a[0]}") b_times+=("${b[0]}") c_times+=("${c[0]}")
    a_peaks+=("${a[1]}") b_peaks+=("${b[1]}")
    ratios+=("$(awk -v a="${a[0]}" -v b="${b[0]}" 'BEGIN { print (b > 0 ? a / b : 0) }')")
    peer_ratios+=("$(awk -v a="${a[0]}" -v c="${c[0]}" 'BEGIN { print (c > 0 ? a / c : 0) }')")
  done
  local am bm cm rm pm ap bp cells
  am=$(printf '%s\n' "${a_times[@]}" | median)
  bm=$(printf '%s\n' "${b_times[@]}" | median)
  rm=$(printf '%s\n' "${ratios[@]}" | median)
  ap=$(printf '%s\n' "${a_peaks[@]}" | median)
  bp=$(printf '%s\n' "${b_peaks[@]}" | median)
  median_of[$name]=$am
  peak_of[$name]=$ap
  if [ ${#peer[@]} -gt 0 ]; then
    cm=$(printf '%s\n' "${c_times[@]}" | median)
    pm=$(printf '%s\n' "${peer_ratios[@]}" | median)
    cells=$(peer_cells "$peer_name" "$cm" "$pm")
  else
    cells=$(peer_cells "$peer_name")
  fi
  rows+=("$(printf '| %-42s | %9.3f s | %-30s | %9.3f s | %6.2fx | %s | %8.1f MB | %8.1f MB |' \
    "$name" "$am" "$yardstick_name" "$bm" "$rm" "$cells" \
    "$(awk -v k="$ap" 'BEGIN { print k / 1024 }')" "$(awk -v k="$bp" 'BEGIN { print k / 1024 }')")")
}

# The count as an exit code: capped at 99.
capped() {
  echo $(($1 > 99 ? 99 : $1))
}

# run_suite SITE LABEL UNREAD ALL BIG: UNREAD of the site's ALL messages are
# new to John; BIG messages in Carl's one noticeboard.
run_suite() {
  local site=$1 label=$2 unread=$3 all=$4
  local env_nb env_mail env_small env_big
  read -r -a env_nb <<<"$(site_env "$site" "$site/nb")"
  read -r -a env_small <<<"$(site_env "$site" "$site/small-nb")"
  read -r -a env_big <<<"$(site_env "$site" "$site/big-nb")"
  local restore="cp '$site/bob-status' '$site/pmail/bob/NB.PM#'"
  local forget="rm -f '$site/pmail/carl/NB.PM#' '$site/pmail/carl/nb.~pm'"
  local big_here=$5

  fd_peer "$site/big-nb" cnb
  pair "-y on one noticeboard ($big_here new)$label" "find -iname '*.cnb' -size +0" "$forget" \
    "$(capped "$big_here")" -- \
    "${env_big[@]}" "$build/tessaryn" -u:carl -y -- find "$site/big-nb" -iname '*.cnb' -size +0 \
    "${peer_args[@]}"

  fd_peer "$site/nb" cnb
  pair "noticeboard scan$label" "find -iname '*.cnb' -size +0" "" "$(capped "$unread")" -- \
    "${env_nb[@]}" "$build/tessaryn" -u:john -- find "$site/nb" -iname '*.cnb' -size +0 \
    "${peer_args[@]}"
  [ -n "$label" ] && return
  rg_peer "$site/nb" '^Subject:'
  pair "-i over every message" "grep -r -m1 -H '^Subject:'" "" "$(capped "$all")" -- \
    "${env_nb[@]}" "$build/tessaryn" -u:ann -i -- grep -r -m1 -H '^Subject:' "$site/nb" \
    "${peer_args[@]}"
  # vorlund reads every header for its expiry date; the bench's messages
  # carry none, so it counts nothing and the searches find nothing.
  rg_peer "$site/nb" '^Expiry-Date:'
  pair "vorlund over every message" "grep -r -m1 -H '^Expiry-Date:'" "" 0 -- \
    "${env_nb[@]}" "$build/vorlund" -u:john -q -- grep -r -m1 -H '^Expiry-Date:' "$site/nb" \
    "${peer_args[@]}"
  # The count needs each file's size (an empty file is no mail): find that
  # reads the sizes too does the same work.
  fd_peer "$site/pmail/mary" cnm
  pair "new-mail count ($mail files)" "find -iname '*.cnm' -size +0" "" 1 -- \
    "${env_nb[@]}" "$build/skelmor" -u:mary -- find "$site/pmail/mary" -iname '*.cnm' -size +0 \
    "${peer_args[@]}"
  rg_peer "$site/pmail/mary" '^Subject:'
  pair "quelp ($mail files)" "grep -r -m1 -H '^Subject:'" "" 1 -- \
    "${env_nb[@]}" "$build/quelp" -u:mary -z -- grep -r -m1 -H '^Subject:' "$site/pmail/mary" \
    "${peer_args[@]}"
  pair "read status load ($records records)" "cp of the file" "" 3 -- \
    "${env_small[@]}" "$build/tessaryn" -u:bob -- cp "$site/pmail/bob/NB.PM#" "$site/copy"
  # A save is on the disk before it counts: beside cp, cp and a sync of the copy.
  pair "read status load + -y save" "cp of the file" "$restore" 3 -- \
    "${env_small[@]}" "$build/tessaryn" -u:bob -y -- cp "$site/pmail/bob/NB.PM#" "$site/copy" \
    -- "cp, then sync of the copy" sh -c 'cp "$1" "$2" && sync "$2"' sh "$site/pmail/bob/NB.PM#" \
    "$site/copy"
  local saved="cp '$site/saved-status' '$site/pmail/bob/NB.PM#'"
  pair "read status load, saved with a new board" "cp of the file" "$saved" 0 -- \
    "${env_small[@]}" "$build/tessaryn" -u:bob -- cp "$site/saved-status" "$site/copy"
  local shuffled="cp '$site/shuffled-status' '$site/pmail/bob/NB.PM#'"
  pair "read status load, records shuffled" "cp of the file" "$shuffled" 3 -- \
    "${env_small[@]}" "$build/tessaryn" -u:bob -- cp "$site/shuffled-status" "$site/copy"
  one_board_pairs "$site" "${env_small[@]}"
  eval "$restore"
}

# one_board_pairs SITE ENV...: Bob's read status as one board's chain of all
# the records, met by the scan: loaded and looked up, and with -y saved.
one_board_pairs() {
  local site=$1
  shift
  local one="cp '$site/one-board-status' '$site/pmail/bob/NB.PM#'"
  pair "read status load, one board" "cp of the file" "$one" 3 -- \
    "$@" "$build/tessaryn" -u:bob -- cp "$site/one-board-status" "$site/copy"
  pair "read status load + -y save, one board" "cp of the file" "$one" 3 -- \
    "$@" "$build/tessaryn" -u:bob -y -- cp "$site/one-board-status" "$site/copy" \
    -- "cp, then sync of the copy" sh -c 'cp "$1" "$2" && sync "$2"' sh "$site/one-board-status" \
    "$site/copy"
}

# The one-board file against the same number of records spread over boards:
# the time ratio (target 1.5 at most) and the peak over the file's size
# (target 8 MB at most).
one_board_summary() {
  local size_kb
  size_kb=$(($(stat -c %s "$work/full/one-board-status") / 1024))
  awk -v one="${median_of["read status load, one board"]}" \
    -v spread="${median_of["read status load ($records records)"]}" \
    -v peak="${peak_of["read status load, one board"]}" -v size="$size_kb" 'BEGIN {
    printf "One board of %d records: %.2fx the time of the spread file, peak %.1f MB over the file\n",
      '"$records"', (spread > 0 ? one / spread : 0), (peak - size) / 1024
  }'
}

boards_of() {  # FANOUT DEPTH
  local n=1 level=1 width=1
  for ((; level <= $2; level++)); do width=$((width * $1)); n=$((n + width)); done
  echo "$n"
}
full_boards=$(boards_of "$fanout" "$depth")
tenth_boards=$(boards_of "$fanout" "$((depth - 1))")
unread_per_board=$((messages / 3))
run_suite "$work/full" "" "$((full_boards * unread_per_board))" "$((full_boards * messages))" "$big"
full_scan=${median_of["noticeboard scan"]}
full_mark=${median_of["-y on one noticeboard ($big new)"]}
full_load=${median_of["read status load ($records records)"]}
# Growth: the scan and the read-status load at a tenth of the size.
saved_records=$records
records=$((records / 10))
run_suite "$work/tenth" " (a tenth)" "$((tenth_boards * unread_per_board))" "$((tenth_boards * messages))" \
  "$((big / 10))"
pair "read status load ($records records)" "cp of the file" "" 3 -- \
  $(site_env "$work/tenth" "$work/tenth/small-nb") "$build/tessaryn" -u:bob -- \
  cp "$work/tenth/pmail/bob/NB.PM#" "$work/tenth/copy"
tenth_scan=${median_of["noticeboard scan (a tenth)"]}
tenth_mark=${median_of["-y on one noticeboard ($((big / 10)) new) (a tenth)"]}
tenth_load=${median_of["read status load ($records records)"]}
records=$saved_records
pair "diamond of links ($diamond_boards boards, $((2 * diamond_boards + 2)) links)" \
  "find -iname '*.cnb' (no links)" "" "$diamond_boards" -- \
  $(site_env "$work/diamond" "$work/diamond/nb") "$build/tessaryn" -u:john -- \
  find "$work/diamond/nb" -iname '*.cnb'

echo
echo "Sites: $boards noticeboards, $files messages; $mail new-mail files; $records read-status records."
if [ -n "$BENCH_CPUS" ]; then pinned="processors $BENCH_CPUS for every side"; else pinned="no processor pinned"; fi
echo "$pairs rounds each, alternating, after $warmup warm-up run(s); medians; $pinned."
echo
printf '| %-42s | %11s | %-30s | %11s | %7s | %-30s | %11s | %7s | %11s | %11s |\n' \
  "Work" "program" "Yardstick" "yardstick" "ratio" "Best peer" "peer" "ratio" "peak" "peak yard."
printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..44})" "$(printf -- '-%.0s' {1..13})" \
  "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..9})" \
  "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..9})" \
  "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..13})"
printf '%s\n' "${rows[@]}"
echo
awk -v fs="$full_scan" -v ts="$tenth_scan" -v fl="$full_load" -v tl="$tenth_load" \
  -v fm="$full_mark" -v tm="$tenth_mark" 'BEGIN {
  printf "Growth (full size / a tenth; 10 is linear): scan %.1f, read status load %.1f, -y on one noticeboard %.1f\n",
    (ts > 0 ? fs / ts : 0), (tl > 0 ? fl / tl : 0), (tm > 0 ? fm / tm : 0)
}'

one_board_summary

# Start-up with nothing to report: the program on a site where nothing is
# new, beside /bin/true, as whole processes (hyperfine -N).
startup_runs=$($tiny && echo 10 || echo 500)
mkdir -p "$work/quiet/nb" "$work/quiet/pmail/john"
: >"$work/quiet/nb/nb.id"
echo
if command -v hyperfine >/dev/null 2>&1; then
  read -r -a quiet_env <<<"$(site_env "$work/quiet" "$work/quiet/nb")"
  "${quiet_env[@]}" "${pin[@]}" hyperfine -N --warmup 20 --runs "$startup_runs" \
    --export-json "$work/startup.json" "$build/tessaryn -u:john" /bin/true >/dev/null 2>&1 || true
  awk -F'[:,]' '/"mean"/ { m[++n] = $2 * 1000 } /"stddev"/ { d[++k] = $2 * 1000 }
    END { if (n == 2) printf "Start-up with nothing to report (hyperfine -N, %d runs): %.2f ms ± %.2f; /bin/true %.2f ms ± %.2f.\n", '"$startup_runs"', m[1], d[1], m[2], d[2];
          else print "Start-up: hyperfine gave no figures." }' "$work/startup.json" 2>/dev/null ||
    echo "Start-up: hyperfine gave no figures."
else
  echo "Start-up: skipped (hyperfine is not installed)."
fi

# System calls per message on the local disk, where perf can count them
# (every thread's, without slowing them as strace does).
syscalls_of() {  # MESSAGES COMMAND...
  local messages=$1
  shift
  perf stat -x, -e raw_syscalls:sys_enter -o "$work/perf.out" "$@" >/dev/null 2>&1 || true
  awk -F, -v n="$messages" '/raw_syscalls:sys_enter/ { printf "%.2f", (n > 0 ? $1 / n : 0); found = 1 }
    END { if (!found) printf "-" }' "$work/perf.out" 2>/dev/null || printf -- "-"
}
echo
if command -v perf >/dev/null 2>&1 &&
  perf stat -e raw_syscalls:sys_enter true >/dev/null 2>&1; then
  full_env=($(site_env "$work/full" "$work/full/nb"))
  mail_files=$(find "$work/full/pmail/mary" -iname '*.cnm' -size +0 | wc -l)
  echo "System calls per message (perf, every thread): -i $(syscalls_of "$files" \
    "${full_env[@]}" "$build/tessaryn" -u:ann -i), grep -r -m1 $(syscalls_of "$files" \
    grep -r -m1 -H '^Subject:' "$work/full/nb"); quelp $(syscalls_of "$mail_files" \
    "${full_env[@]}" "$build/quelp" -u:mary -z), grep -r -m1 $(syscalls_of "$mail_files" \
    grep -r -m1 -H '^Subject:' "$work/full/pmail/mary"); new-mail count $(syscalls_of \
    "$mail_files" "${full_env[@]}" "$build/skelmor" -u:mary), find -size +0 $(syscalls_of \
    "$mail_files" find "$work/full/pmail/mary" -iname '*.cnm' -size +0)."
else
  echo "System calls per message: skipped (perf cannot count them here)."
fi

# The file-server figures, on the site at a tenth of the size, with a round
# trip of 0.2 ms and of 1 ms a request (grep takes about 1.3 ms a message at
# 0.2 ms).
if $tiny; then
  "$(dirname "$0")/file_server.sh" "$build" "$work/tenth" 1 0
else
  "$(dirname "$0")/file_server.sh" "$build" "$work/tenth" "${BENCH_MOUNT_PAIRS:-3}" 200 1000
fi

if [ "$failures" -ne 0 ]; then
  echo "bench: $failures run(s) failed" >&2
  exit 1
fi
