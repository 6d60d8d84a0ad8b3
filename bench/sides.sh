# The sides of a benchmark row, for bench/run.sh, bench/file_server.sh and
# bench/server.sh (sourced): the program, the yardstick and the best peer,
# where installed, and the rows every file-server table holds.

# fd (Debian's fd-find) walks a tree in parallel as find does alone;
# ripgrep searches as grep does.
fd_tool=$(command -v fdfind || command -v fd || true)
rg_tool=$(command -v rg || true)

# split_sides PROGRAM... -- YARDSTICK... [-- PEER-NAME PEER...]: the row's
# commands into the arrays side_program, side_yardstick and side_peer (empty
# without a peer, or with one only named) and its name into side_peer_name.
split_sides() {
  side_program=() side_yardstick=() side_peer=() side_peer_name=""
  while [ "$1" != -- ]; do side_program+=("$1"); shift; done
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do side_yardstick+=("$1"); shift; done
  if [ $# -gt 0 ]; then
    side_peer_name=$2
    shift 2
    side_peer=("$@")
  fi
}

# fd_peer DIRECTORY EXTENSION, rg_peer DIRECTORY PATTERN: a row's peer
# section in the array peer_args; only its name, as missing, when the tool
# is not installed.
peer_args=()
fd_peer() {
  if [ -n "$fd_tool" ]; then
    peer_args=(-- "fd -u -e $2 -S +1b" "$fd_tool" -u -t f -S +1b -e "$2" . "$1")
  else
    peer_args=(-- "(fd not installed)")
  fi
}
rg_peer() {
  if [ -n "$rg_tool" ]; then
    peer_args=(-- "rg -uu -m1 -H '$2'" "$rg_tool" -uu -m1 -H "$2" "$1")
  else
    peer_args=(-- "(rg not installed)")
  fi
}

# peer_cells NAME [SECONDS RATIO]: the peer's cells of a timed row.
peer_cells() {
  if [ $# -gt 1 ]; then
    printf '%-30s | %9.3f s | %6.2fx' "$1" "$2" "$3"
  else
    printf '%-30s | %11s | %7s' "$1" "" ""
  fi
}

# median of the numbers on standard input
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# every_row ROW ARGUMENT: ROW ARGUMENT MESSAGES NAME YARDSTICK-NAME -- ...
# for each job of the program, with its yardstick and its best peer, run in
# a site's folder (nb/, pmail/ann, pmail/john, pmail/mary) with the program's
# environment program_env there; messages_nb and messages_mail are the
# site's noticeboard messages and Mary's new mail.
every_row() {
  local row=$1 argument=$2
  fd_peer nb cnb
  "$row" "$argument" "$messages_nb" "noticeboard scan" "find -iname '*.cnb' -size +0" -- \
    "${program_env[@]}" "$build/tessaryn" -u:john -- find nb -iname '*.cnb' -size +0 \
    "${peer_args[@]}"
  rg_peer nb '^Subject:'
  "$row" "$argument" "$messages_nb" "-i over every message" "grep -r -m1 -H '^Subject:'" -- \
    "${program_env[@]}" "$build/tessaryn" -u:ann -i -- grep -r -m1 -H '^Subject:' nb \
    "${peer_args[@]}"
  rg_peer nb '^Expiry-Date:'
  "$row" "$argument" "$messages_nb" "vorlund" "grep -r -m1 -H '^Expiry-Date:'" -- \
    "${program_env[@]}" "$build/vorlund" -u:john -q -- grep -r -m1 -H '^Expiry-Date:' nb \
    "${peer_args[@]}"
  fd_peer pmail/mary cnm
  "$row" "$argument" "$messages_mail" "new-mail count" "find -iname '*.cnm' -size +0" -- \
    "${program_env[@]}" "$build/skelmor" -u:mary -- find pmail/mary -iname '*.cnm' -size +0 \
    "${peer_args[@]}"
  rg_peer pmail/mary '^Subject:'
  "$row" "$argument" "$messages_mail" "quelp" "grep -r -m1 -H '^Subject:'" -- \
    "${program_env[@]}" "$build/quelp" -u:mary -z -- grep -r -m1 -H '^Subject:' pmail/mary \
    "${peer_args[@]}"
}
