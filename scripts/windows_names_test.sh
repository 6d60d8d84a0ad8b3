#!/usr/bin/env bash
# tessaryn.exe under Wine beside the Linux build on a tree whose names
# another OS put on the share: DOS device names (CON, NUL, AUX, COM1, PRN,
# LPT1, with an extension and without, a board folder CON among them),
# trailing dots and blanks, and the characters Win32 refuses in a name
# (: * ? " < > |) in messages, boards and the mailbox. Every mode gives the
# same output and exit code as on Linux, and `vorlund -k` leaves the same
# files. Then the sample site below a path of over 260 characters.
#   windows_names_test.sh SOURCE_DIR WINDOWS_BUILD LINUX_BUILD
set -u
source_dir=$1 windows_build=$2 linux_build=$3
. "$source_dir/scripts/windows_test_setup.sh"

# hostile_site DIR YEAR: the sample site with the names above added, each
# message a copy of one whose subject is its own file name and whose expiry
# lies in YEAR.
hostile_site() {
  local site=$1 year=$2
  rm -rf "$site" && cp -a "$source_dir/examples/site" "$site"
  local nb=$site/nb message=$source_dir/examples/site/nb/Staff/00000022.cnb
  put() {
    sed -e "s/^Subject: .*/Subject: named $(basename "$1" | tr -c 'A-Za-z0-9.\n' _)/" \
      -e "s/2077/$year/" "$message" >"$1"
  }
  board() {
    mkdir "$nb/$1"
    printf 'SHORTNAME: %s\r\nLONGNAME: Board %s\r\n' "$2" "$2" >"$nb/$1/nb.id"
  }
  local name
  for name in CON NUL AUX COM1 PRN LPT1; do put "$nb/Sales/$name.CNB"; done
  put "$nb/Sales/00000091.cnb." && put "$nb/Sales/00000092.cnb "
  board CON Con && put "$nb/CON/00000001.cnb" && put "$nb/CON/NUL.CNB" && put "$nb/CON/PRN"
  board Dots. Dots && put "$nb/Dots./00000002.cnb"
  local i=0 c
  for c in ':' '*' '?' '"' '<' '>' '|'; do
    i=$((i + 1))
    put "$nb/Board/A${c}${i}.CNB"
  done
  board 'Bo:rd' Colon && put "$nb/Bo:rd/00000004.cnb"
  board 'Pipe|s' Pipes && put "$nb/Pipe|s/00000005.cnb"
  board 'Ask?' Ask && put "$nb/Ask?/00000006.cnb"
  local mailbox=$site/pmail/john
  local mail
  mail=$(ls "$mailbox"/*.CNM | head -1)
  for name in CON NUL AUX 'A|1' 'B?2' 'C"3' '00000093.CNM.'; do cp "$mail" "$mailbox/$name.CNM"; done
}

run_linux() {
  local site=$1
  shift
  env -i PATH=/usr/bin:/bin LANG=C DOS_CONSOLE=raw DOS_SPEAKER=none PMUSER=john \
    DOS_DRIVE_C="$site" NB="${nb:-$site/nb}" "$@" >"$scratch/l.out" 2>&1
  echo $? >"$scratch/l.status"
}
run_windows() {
  local site=$1 program=$2
  shift 2
  env -i PATH=/usr/bin:/bin HOME="$HOME" DOS_CONSOLE=raw DOS_SPEAKER=none PMUSER=john \
    DOS_DRIVE_C="Z:$site" NB="${nb:-Z:$site/nb}" \
    "$source_dir/scripts/wine-run.sh" "$windows_build/$program.exe" "$@" >"$scratch/w.out" 2>&1
  echo $? >"$scratch/w.status"
}
compare_runs() {
  local what=$1
  if ! cmp -s "$scratch/l.out" <(sed 's/\r$//' "$scratch/w.out"); then
    fail "$what: the Windows output differs from the Linux build's:"
    diff "$scratch/l.out" <(sed 's/\r$//' "$scratch/w.out") | head -20
  fi
  if [ "$(cat "$scratch/l.status")" != "$(cat "$scratch/w.status")" ]; then
    fail "$what: exit code $(cat "$scratch/w.status") on Windows, $(cat "$scratch/l.status") on Linux"
  fi
}
compare_trees() {
  local what=$1 linux=$2 windows=$3
  if ! diff <(cd "$linux" && find . | sort) <(cd "$windows" && find . | sort) >"$scratch/trees"; then
    fail "$what: the Windows run left other files than the Linux one:"
    head -20 "$scratch/trees"
  fi
}

while IFS='|' read -r year program arguments; do
  hostile_site "$scratch/l" "$year" && hostile_site "$scratch/w" "$year"
  # shellcheck disable=SC2086
  run_linux "$scratch/l" "$linux_build/$program" $arguments
  # shellcheck disable=SC2086
  run_windows "$scratch/w" "$program" $arguments
  compare_runs "$program $arguments" 
  compare_trees "$program $arguments" "$scratch/l" "$scratch/w"
  [ -n "${TESSARYN_NAMES_SHOW:-}" ] && cat "$scratch/w.out"  # to see what was compared
done <<'RUNS'
2077|tessaryn|-q -l:2 -v -m -i
2077|tessaryn|-q -g -i -l:1 -a
2077|skelmor|-q -m
2077|quelp|-q
2020|vorlund|-q -v -l:1
2020|vorlund|-q -k -l:1
RUNS
# The headers of device names and of a board whose name Win32 refuses.
hostile_site "$scratch/w" 2077
run_windows "$scratch/w" tessaryn -q -i -l:2 -a
for subject in 'named CON.CNB' 'named PRN.CNB' 'named 00000005.cnb' 'named NUL.CNB'; do
  grep -q "$subject" "$scratch/w.out" || fail "no header \"$subject\" on Windows"
done

# The sample site below a path of over 260 characters, its drive C:.
long=$scratch
while [ ${#long} -lt 300 ]; do long=$long/a-directory-of-forty-characters-in-name; done
mkdir -p "$long"
for side in l w; do rm -rf "$long/$side" && cp -a "$source_dir/examples/site" "$long/$side"; done
for arguments in '-q -l:2 -v -m -i' '-q -k -l:1'; do
  # shellcheck disable=SC2086
  nb='C:\nb' run_linux "$long/l" "$linux_build/vorlund" $arguments
  # shellcheck disable=SC2086
  nb='C:\nb' run_windows "$long/w" vorlund $arguments
  compare_runs "a site ${#long} characters deep: vorlund $arguments"
  grep -q 'total noticeboard messages\|expired noticeboard messages' "$scratch/w.out" ||
    fail "a site ${#long} characters deep: no noticeboards on Windows"
done
compare_trees "a site ${#long} characters deep" "$long/l" "$long/w"

[ "$failures" -eq 0 ] && echo "windows names: all runs as on Linux"
exit $((failures > 0))
