#!/usr/bin/env bash
# The benchmark on a real file server: the bench's generated site on the
# Samba share of scripts/share_server.sh, run under it with -p (smbd counts
# what it serves) and one mount per workstation. Prints:
#  - each mode beside find, grep -r -m1, fd and rg on the same mount: the
#    medians of alternating rounds, as bench/run.sh does;
#  - the SMB requests of one login as smbd counts them, each mode and each
#    yardstick, beside the floor of the work: what the site's directories
#    listed once and its files read once cost through this client, from
#    what one listing, one look-up and one read cost (measured first);
#  - login storms: LOGINS users at once through MOUNTS mounts, each with a
#    mailbox, new mail and a read status, half of them marking (-y): how
#    many ended as they should, marks lost, the wall time, p50 and p99 of a
#    login, and smbd's CPU time per login beside that of logins one at a
#    time.
#
#   scripts/share_server.sh -p -m 8 bench/server.sh [--tiny] BUILD_DIR [STORM...]
#
# STORM: LOGINSxMOUNTS (100x4 400x8 by default). --tiny: a small site, one
# round and one small storm, to see that every command runs (its figures
# mean nothing). Exits 1 when a run ended other than it should.
set -euo pipefail

tiny=false
if [ "${1:-}" = --tiny ]; then
  tiny=true
  shift
fi
build=$(cd "${1:?usage: server.sh [--tiny] BUILD_DIR [STORM...]}" && pwd)
shift
generator=$build/bench/site_generator
measure=$build/bench/measure
IFS=: read -r -a mounts <<<"${TESSARYN_SHARE_MOUNTS:?run under scripts/share_server.sh -p}"
server=$TESSARYN_SHARE_DIR
conf=$TESSARYN_SHARE_CONF
. "$(dirname "$0")/sides.sh"

if $tiny; then
  fanout=2 depth=1 messages=6 mail=5 pairs=1 lone=2 storm_mail=2
  storms=("${@:-4x2}")
else
  # 21 noticeboards of 40 messages (840, 280 new to John); 300 new-mail
  # files for Mary.
  fanout=4 depth=2 messages=40 mail=300 pairs=${BENCH_PAIRS:-5} lone=40 storm_mail=3
  storms=("$@")
  [ $# -eq 0 ] && storms=(100x4 400x8)
fi
failures=0

# --- smbd's own counts -------------------------------------------------

# The SMB2 requests served so far, one "kind count" line each (smb2_create
# as "create"), and the directory entries smbd read for them (a name asked
# in other letter cases than the disk's makes it read the names of the
# folder it is in) as "~entries". smbd writes its counts out a second after
# a request, so this waits for that first.
profile() {
  sleep 1.5
  smbstatus -s "$conf" --profile 2>/dev/null |
    awk -F: '/^smb2_[a-z]+_count:/ { kind = $1; sub(/^smb2_/, "", kind); sub(/_count$/, "", kind)
      gsub(/ /, "", $2); print kind, $2 }
      /^syscall_readdir_count:/ { gsub(/ /, "", $2); print "~entries", $2 }' | sort
}
# requests_between BEFORE AFTER: "TOTAL kind=n ..." of the requests served
# between the two profiles, leaving out the session's own upkeep (its
# set-up, tree connects, keep-alives), which no login asks for.
requests_between() {
  join <(echo "$1") <(echo "$2") | awk '
    $1 ~ /^(~entries|negprot|sesssetup|logoff|tcon|tdis|keepalive|cancel)$/ { next }
    $3 != $2 { n = $3 - $2; total += n; kinds = kinds " " $1 "=" n }
    END { print total + 0 kinds }'
}
# entries_between BEFORE AFTER: the directory entries smbd read meanwhile.
entries_between() {
  join <(echo "$1") <(echo "$2") | awk '$1 == "~entries" { print $3 - $2 }'
}
# counted COMMAND...: "TOTAL kind=n ..." of one run of COMMAND.
counted() {
  local before after
  before=$(profile)
  "$@" >/dev/null 2>&1 </dev/null || true
  after=$(profile)
  requests_between "$before" "$after"
}

# smbd's CPU time so far in clock ticks: every process of this server (the
# one whose pid file its smb.conf names), its ended children's included.
smbd_ticks() {
  local parent pids
  parent=$(cat "$(dirname "$conf")/pid/smbd.pid")
  pids=$(ps -e -o pid=,ppid= | awk -v root="$parent" '
    { parent_of[$1] = $2 } END {
      for (p in parent_of) for (q = p; q != ""; q = parent_of[q]) if (q == root) { print p; break }
      print root }' | sort -u)
  # shellcheck disable=SC2046,SC2086
  (cd /proc && cat $(printf '%s/stat ' $pids) 2>/dev/null) |
    awk '{ sub(/^.*\) /, ""); total += $12 + $13 + $14 + $15 } END { print total + 0 }'
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# --- the site ------------------------------------------------------------

# make_site DIR: the bench's site (bench/run.sh): John has read two of every
# three noticeboard messages, Ann none; Mary has new mail and no
# noticeboards.
make_site() {
  local site=$1
  mkdir -p "$site/pmail/john" "$site/pmail/ann" "$site/pmail/mary"
  "$generator" noticeboards "$site/nb" "$fanout" "$depth" "$messages" read >/dev/null
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_CONSOLE=raw DOS_SPEAKER=none "DOS_DRIVE_C=$site" \
    'NB=C:\NB' "$build/tessaryn" -u:john -q -o -y >/dev/null || true
  read_messages=$(find "$site/nb" -iname '*.cnb' | wc -l)
  "$generator" noticeboards "$site/nb" "$fanout" "$depth" "$messages" unread >/dev/null
  printf '<ROOT>\r\n' >"$site/pmail/mary/nb.off"
  "$generator" mail "$site/pmail/mary" "$mail" >/dev/null
}
make_site "$server/site"
mount=${mounts[0]}
site=$mount/site
boards=$(find "$server/site/nb" -iname nb.id | wc -l)
messages_nb=$(find "$server/site/nb" -iname '*.cnb' -size +0 | wc -l)
unread=$((messages_nb - read_messages))
messages_mail=$(find "$server/site/pmail/mary" -iname '*.cnm' -size +0 | wc -l)
program_env=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_CONSOLE=raw DOS_SPEAKER=none
  "DOS_DRIVE_C=$site" 'NB=C:\NB')
cd "$site"
ls "$site" >/dev/null

# --- times ---------------------------------------------------------------

# cold COMMAND...: "seconds peak-kilobytes exit-code" of one run, once what
# the client keeps of the last run (names and sizes, for a second) is gone,
# as a login finds the share in the morning.
cold() {
  sleep 1.5
  "$measure" "$@"
}
# time_row UNUSED MESSAGES NAME YARDSTICK-NAME -- PROGRAM... -- YARDSTICK...
#          [-- PEER-NAME PEER...]: PAIRS rounds, alternating, on one
# workstation's mount.
rows=()
time_row() {
  local name=$3 yardstick_name=$4
  shift 5
  split_sides "$@"
  local -a program=("${side_program[@]}") yardstick=("${side_yardstick[@]}") peer=("${side_peer[@]}")
  local peer_name=$side_peer_name
  local a_times=() b_times=() c_times=() ratios=() peer_ratios=() i a b c
  for ((i = 0; i < pairs; i++)); do
    read -r -a a <<<"$(cold "${program[@]}")"
    read -r -a b <<<"$(cold "${yardstick[@]}")"
    c=(0 0 0)
    [ ${#peer[@]} -gt 0 ] && read -r -a c <<<"$(cold "${peer[@]}")"
    if [ "${a[2]}" -gt 99 ] || [ "${b[2]}" -gt 1 ] || [ "${c[2]}" -gt 1 ]; then
      echo "bench: $name: exit codes ${a[2]}, ${b[2]} and ${c[2]}" >&2
      failures=$((failures + 1))
    fi
    a_times+=("${a[0]}") b_times+=("${b[0]}") c_times+=("${c[0]}")
    ratios+=("$(awk -v a="${a[0]}" -v b="${b[0]}" 'BEGIN { print (b > 0 ? a / b : 0) }')")
    peer_ratios+=("$(awk -v a="${a[0]}" -v c="${c[0]}" 'BEGIN { print (c > 0 ? a / c : 0) }')")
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

echo "The site on the share: $boards noticeboards, $messages_nb messages ($unread new to John)," \
  "$messages_mail new-mail files for Mary; through one smbnetfs mount."
every_row time_row ""
echo
echo "Times: $pairs rounds each, alternating, on one workstation's mount, each run after the" \
  "client's caches of the last one expired; medians."
echo
printf '| %-30s | %11s | %-30s | %11s | %7s | %-30s | %11s | %7s |\n' "Work" "program" "Yardstick" \
  "yardstick" "ratio" "Best peer" "peer" "ratio"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" \
  "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..9})" \
  "$(printf -- '-%.0s' {1..32})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..9})"
printf '%s\n' "${rows[@]}"

# --- requests and their floor ---------------------------------------------

# What one piece of work costs through this client, each the difference
# between doing it once and nine times in one process (so that what the
# kernel keeps between them, the folder above, is left out), the median of
# three tries: a
# look-up of a name (its size and kind), a directory listed (its look-up and
# names), a file read (its look-up, an open, one read of its head and the
# close).
probe=$server/probe
for d in 1 2 3 4 5 6 7 8 9; do
  mkdir -p "$probe/d$d"
  cp "$(find "$server/site/nb" -iname '*.cnb' | head -1)" "$probe/d$d/f"
  cp "$probe/d$d/f" "$probe/f$d"
done
first_of() { echo "${1%% *}"; }
middle() {  # COMMAND...: the median of the requests of three runs
  local before after runs=()
  before=$(profile)
  for _ in 1 2 3; do
    "$@" >/dev/null 2>&1 </dev/null || true
    after=$(profile)
    runs+=("$(first_of "$(requests_between "$before" "$after")")")
    before=$after
  done
  printf '%s\n' "${runs[@]}" | median
}
per_piece() {  # COMMAND ONE NINE: the cost of one more
  local once nine
  once=$(middle "$1" "$2")
  nine=$(middle "$1" "${@:3}")
  echo $(((nine - once + 4) / 8))
}
read_heads() {
  for f; do dd if="$f" of=/dev/null bs=64k count=1 status=none; done
}
list_names() { ls -U "$@"; }
probe_files=("$mount/probe/f"{1..9})
probe_dirs=("$mount/probe/d"{1..9})
lookup=$(per_piece stat "${probe_files[0]}" "${probe_files[@]}")
listing=$(per_piece list_names "${probe_dirs[0]}" "${probe_dirs[@]}")
file_read=$(per_piece read_heads "${probe_files[0]}" "${probe_files[@]}")

# The floor of each login: each directory listed once, each nb.id and the
# read status read once, each new message's header read once; the counting
# modes read no header, and need each new message's size, a look-up.
# Everything starts with the look-ups of the site's folder and PMAIL.
declare -A floor_of
floor_of["noticeboard scan"]=$(((boards + 1) * listing + (boards + 1) * file_read +
  unread * lookup + 2 * lookup))
floor_of["-i over every message"]=$(((boards + 1) * listing + (boards + messages_nb) * file_read +
  2 * lookup))
floor_of["new-mail count"]=$((listing + messages_mail * lookup + 2 * lookup))
floor_of["quelp"]=$((listing + messages_mail * file_read + 2 * lookup))

# count_row UNUSED MESSAGES NAME YARDSTICK-NAME -- PROGRAM... -- YARDSTICK...
#           [-- PEER-NAME PEER...]: the requests of one login beside the
# floor and beside the yardstick's and the peer's; each kind of request.
count_rows=()
kind_rows=()
count_row() {
  local name=$3 yardstick_name=$4
  shift 5
  [ -n "${floor_of[$name]:-}" ] || return 0
  split_sides "$@"
  local -a program=("${side_program[@]}") yardstick=("${side_yardstick[@]}") peer=("${side_peer[@]}")
  local a b peer_requests="-"
  a=$(counted "${program[@]}")
  b=$(counted "${yardstick[@]}")
  [ ${#peer[@]} -gt 0 ] && peer_requests=$(first_of "$(counted "${peer[@]}")")
  count_rows+=("$(printf '| %-22s | %8d | %8d | %6.2fx | %-30s | %8d | %-26s | %8s |' "$name" \
    "$(first_of "$a")" "${floor_of[$name]}" \
    "$(awk -v a="$(first_of "$a")" -v f="${floor_of[$name]}" 'BEGIN { print (f > 0 ? a / f : 0) }')" \
    "$yardstick_name" "$(first_of "$b")" "$side_peer_name" "$peer_requests")")
  kind_rows+=("  $name: ${a#* }")
}
every_row count_row ""
echo
echo "SMB requests of one login as smbd counts them (smbstatus --profile; the session's upkeep" \
  "left out). Through this client a look-up costs $lookup, a directory listed $listing and a" \
  "file read (one read of its head) $file_read. Floor: the site's directories listed once, each" \
  "nb.id, the read status and each new message's header read once (the counting modes: each" \
  "new message's size instead)."
echo
printf '| %-22s | %8s | %8s | %7s | %-30s | %8s | %-26s | %8s |\n' "Login" "requests" "floor" \
  "/floor" "Yardstick" "requests" "Best peer" "requests"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..24})" "$(printf -- '-%.0s' {1..10})" \
  "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..9})" "$(printf -- '-%.0s' {1..32})" \
  "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..28})" "$(printf -- '-%.0s' {1..10})"
printf '%s\n' "${count_rows[@]}"
echo "Each kind:"
printf '%s\n' "${kind_rows[@]}"

# --- login storms --------------------------------------------------------

# The storm's site: a small tree of noticeboards every user reads, and for
# each user a mailbox with a few new-mail files and the read status of one
# who read two of every three messages. A login is `tessaryn -m` (the
# noticeboards and the new mail): it ends with the count of new messages
# and 1 for the mailbox with new mail.
work=$(mktemp -d "${TMPDIR:-/tmp}/tessaryn-storm.XXXXXX")
trap 'rm -rf "$work"' EXIT
storm_site=$server/storm
storm_env=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_CONSOLE=raw DOS_SPEAKER=none 'NB=C:\NB')
mkdir -p "$storm_site/pmail/first"
"$generator" noticeboards "$storm_site/nb" 3 1 12 read >/dev/null
"${storm_env[@]}" "DOS_DRIVE_C=$storm_site" "$build/tessaryn" -u:first -q -o -y >/dev/null || true
"$generator" noticeboards "$storm_site/nb" 3 1 12 unread >/dev/null
cp "$storm_site/pmail/first/NB.PM#" "$work/status"
storm_unread=0
"${storm_env[@]}" "DOS_DRIVE_C=$storm_site" "$build/tessaryn" -u:first -q -o || storm_unread=$?
storm_expected=$((storm_unread + 1))

# users COUNT MAILBOX: the mailboxes of users 1 ... COUNT, made afresh,
# each MAILBOX and the user's number (pmail/u1 or PMAIL/U1).
users() {
  local u
  rm -rf "$storm_site/pmail" "$storm_site/PMAIL"
  for ((u = 1; u <= $1; u++)); do
    mkdir -p "$storm_site/$2$u"
    cp "$work/status" "$storm_site/$2$u/NB.PM#"
    "$generator" mail "$storm_site/$2$u" "$storm_mail" >/dev/null
  done
}
# login USER MOUNT: one login through that mount, the even users with -y;
# its "seconds peak-kilobytes exit-code" in $work/USER.
login() {
  local yes=()
  [ $(($1 % 2)) -eq 0 ] && yes=(-y)
  "$measure" "${storm_env[@]}" "DOS_DRIVE_C=${mounts[$2]}/storm" "$build/tessaryn" "-u:u$1" -m \
    "${yes[@]}" >"$work/u$1"
}
storm_rows=()
storm_kinds=()
lone_ms=0
# storm LABEL COUNT MOUNTS TOGETHER MAILBOX [USERS]: COUNT logins through
# the first MOUNTS mounts, all at once when TOGETHER is true, else one after
# another, on a site of USERS users (COUNT by default) whose mailboxes are
# named as users names them; then each user's read status checked on the
# server: a user who marked finds nothing new, any other finds what was new
# before.
storm() {
  local label=$1 count=$2 used=$3 together=$4 u
  users "${6:-$count}" "$5"
  local ticks_before ticks_after start end profile_before profile_after
  profile_before=$(profile)
  ticks_before=$(smbd_ticks)
  start=$(now_ms)
  for ((u = 1; u <= count; u++)); do
    if $together; then login "$u" $((u % used)) & else login "$u" 0; fi
  done
  wait
  end=$(now_ms)
  ticks_after=$(smbd_ticks)
  profile_after=$(profile)
  local ended=0 lost=0 stray=0 left
  for ((u = 1; u <= count; u++)); do
    read -r -a result <"$work/u$u"
    [ "${result[2]}" -eq "$storm_expected" ] && ended=$((ended + 1))
    left=0
    "${storm_env[@]}" "DOS_DRIVE_C=$storm_site" "$build/tessaryn" "-u:u$u" -q -o || left=$?
    if [ $((u % 2)) -eq 0 ]; then
      [ "$left" -eq 0 ] || lost=$((lost + 1))
    else
      [ "$left" -eq "$storm_unread" ] || stray=$((stray + 1))
    fi
    echo "${result[0]}"
  done >"$work/seconds"
  [ "$ended" -eq "$count" ] && [ "$lost" -eq 0 ] && [ "$stray" -eq 0 ] ||
    failures=$((failures + 1))
  local cpu_ms p50 p99
  cpu_ms=$(awk -v t=$((ticks_after - ticks_before)) -v hz="$(getconf CLK_TCK)" -v n="$count" \
    'BEGIN { printf "%.2f", t * 1000 / hz / n }')
  $together || lone_ms=$cpu_ms
  p50=$(sort -g "$work/seconds" | awk '{ v[NR] = $1 } END { i = int(NR * 0.50 + 0.5); print v[i < 1 ? 1 : i] * 1000 }')
  p99=$(sort -g "$work/seconds" | awk '{ v[NR] = $1 } END { i = int(NR * 0.99 + 0.5); print v[i < 1 ? 1 : i] * 1000 }')
  local requests
  requests=$(requests_between "$profile_before" "$profile_after")
  storm_kinds+=("  $label, ${6:-$count} $5, $count through $used: $(awk -v n="$count" '{ for (i = 2; i <= NF; i++) {
    split($i, kind, "="); printf "%s%s=%.1f", (i > 2 ? " " : ""), kind[1], kind[2] / n } }' <<<"$requests")")
  requests=$(first_of "$requests")
  local entries
  entries=$(entries_between "$profile_before" "$profile_after")
  storm_rows+=("$(printf '| %-14s | %-12s | %6d | %6d | %8d | %10d | %11d | %8d ms | %8.0f ms | %8.0f ms | %9.2f ms | %6.2fx | %8.1f | %8.0f |' \
    "$label" "${6:-$count} $5" "$count" "$used" "$ended" "$lost" "$stray" $((end - start)) "$p50" "$p99" \
    "$cpu_ms" "$(awk -v a="$cpu_ms" -v b="$lone_ms" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
    "$(awk -v r="$requests" -v n="$count" 'BEGIN { print r / n }')" \
    "$(awk -v e="$entries" -v n="$count" 'BEGIN { print e / n }')")")
}
# Each storm beside logins one at a time on a site of as many users; the
# last again with the mailboxes named in the letter case the program asks
# for them (the DOS names, PMAIL\U1), which smbd finds at once instead of
# reading the names of the folder for each.
for s in "${storms[@]}"; do
  [ "${s#*x}" -le ${#mounts[@]} ] || { echo "bench: storm $s: only ${#mounts[@]} mounts" >&2; exit 2; }
  storm "one at a time" "$lone" 1 false pmail/u "${s%x*}"
  storm "storm" "${s%x*}" "${s#*x}" true pmail/u
done
storm "one at a time" "$lone" 1 false PMAIL/U "${s%x*}"
storm "storm" "${s%x*}" "${s#*x}" true PMAIL/U
echo
storm_boards=$(find "$storm_site/nb" -iname nb.id | wc -l)
echo "Logins on $storm_boards noticeboards ($storm_unread new messages to each user," \
  "$storm_mail new-mail files each; the even users with -y), each user its own mailbox;" \
  "smbd's CPU time from /proc (every process of the server), the SMB requests and the" \
  "directory entries smbd read for them, each a login. Floor of a login that saves nothing:" \
  "$(((storm_boards + 1) * (listing + file_read) + (storm_unread + storm_mail + 2) * lookup))" \
  "requests."
echo
printf '| %-14s | %-12s | %6s | %6s | %8s | %10s | %11s | %11s | %11s | %11s | %12s | %7s | %8s | %8s |\n' \
  "Logins" "mailboxes" "logins" "mounts" "as meant" "marks lost" "stray marks" "wall" "p50" "p99" \
  "smbd CPU" "/ lone" "requests" "entries"
printf '|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..16})" \
  "$(printf -- '-%.0s' {1..14})" \
  "$(printf -- '-%.0s' {1..8})" "$(printf -- '-%.0s' {1..8})" "$(printf -- '-%.0s' {1..10})" \
  "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..13})" \
  "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..13})" "$(printf -- '-%.0s' {1..14})" \
  "$(printf -- '-%.0s' {1..9})" "$(printf -- '-%.0s' {1..10})" "$(printf -- '-%.0s' {1..10})"
printf '%s\n' "${storm_rows[@]}"
echo "Each kind, a login:"
printf '%s\n' "${storm_kinds[@]}"

if [ "$failures" -ne 0 ]; then
  echo "bench: $failures run(s) or storm(s) did not end as they should" >&2
  exit 1
fi
