# The sides of a benchmark row, for bench/run.sh and bench/file_server.sh
# (sourced): the program, the yardstick and the best peer, where installed.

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
