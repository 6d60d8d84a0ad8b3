#!/usr/bin/env bash
# tessaryn.exe under Wine beside the Linux build, on copies of the sample
# site (examples/site): every mode gives the same output, apart from the
# CR LF that ends each of its lines when redirected, and the same exit code;
# a -y killed between its renames (NB.PM# renamed to nb.~pm, the new file
# nb.### half written) is recovered from the same way; a tune renders into
# the same WAV file, tick for tick.
#   windows_parity_test.sh SOURCE_DIR WINDOWS_BUILD LINUX_BUILD
set -u
source_dir=$1 windows_build=$2 linux_build=$3
. "$source_dir/scripts/windows_test_setup.sh"

# run_linux DIR ARGS... / run_windows DIR ARGS...: the program on the site
# copy DIR (drive C:), its output in DIR.out, the exit code in DIR.status.
run_linux() {
  local site=$1
  shift
  env -i PATH=/usr/bin:/bin LANG=C DOS_CONSOLE=raw DOS_SPEAKER="${speaker:-none}" PMUSER=john \
    DOS_DRIVE_C="$site" NB="$site/nb" "$@" >"$site.out" 2>&1
  echo $? >"$site.status"
}
run_windows() {
  local site=$1 program=$2
  shift 2
  local wav=${speaker:-none}
  [ "$wav" != none ] && wav="wav:Z:${wav#wav:}"
  env -i PATH=/usr/bin:/bin HOME="$HOME" DOS_CONSOLE=raw DOS_SPEAKER="$wav" PMUSER=john \
    DOS_DRIVE_C="Z:$site" NB="Z:$site/nb" \
    "$source_dir/scripts/wine-run.sh" "$windows_build/$program.exe" "$@" >"$site.out" 2>&1
  echo $? >"$site.status"
}
fresh_site() {
  rm -rf "$1" && cp -a "$source_dir/examples/site" "$1"
}
compare_runs() {
  local what=$1 linux=$2 windows=$3
  if ! cmp -s "$linux.out" <(sed 's/\r$//' "$windows.out"); then
    fail "$what: the Windows output differs from the Linux build's:"
    diff "$linux.out" <(sed 's/\r$//' "$windows.out") | head -20
  fi
  if [ -s "$windows.out" ] && grep -qv $'\r$' "$windows.out"; then
    fail "$what: a redirected line of the Windows output does not end in CR LF"
  fi
  if [ "$(cat "$linux.status")" != "$(cat "$windows.status")" ]; then
    fail "$what: exit code $(cat "$windows.status") on Windows, $(cat "$linux.status") on Linux"
  fi
}

# Every mode on the sample site.
while IFS='|' read -r program arguments; do
  fresh_site "$scratch/l" && fresh_site "$scratch/w"
  # shellcheck disable=SC2086
  run_linux "$scratch/l" "$linux_build/$program" $arguments
  # shellcheck disable=SC2086
  run_windows "$scratch/w" "$program" $arguments
  compare_runs "$program $arguments" "$scratch/l" "$scratch/w"
  [ -s "$scratch/l.out" ] || fail "$program $arguments: no output on Linux"
  [ -n "${TESSARYN_PARITY_SHOW:-}" ] && cat "$scratch/w.out"  # to see what was compared
done <<'RUNS'
tessaryn|-q -l:2 -v -m -i
tessaryn|-q -g -i -l:1
skelmor|-q -m
quelp|-q
quelp|-q -g
vorlund|-q -v -l:1
tessary|-q -?
RUNS

# -y killed between its renames: the old read status lies as nb.~pm, the
# new one half written as nb.###, no NB.PM#.
for side in l w; do
  fresh_site "$scratch/$side"
  mailbox=$scratch/$side/pmail/john
  mv "$mailbox/NB.PM#" "$mailbox/nb.~pm"
  head -c 7 "$mailbox/nb.~pm" >"$mailbox/nb.###"
done
run_linux "$scratch/l" "$linux_build/tessaryn" -q -y -l:1
run_windows "$scratch/w" tessaryn -q -y -l:1
compare_runs "-y after a kill between the renames" "$scratch/l" "$scratch/w"
if ! cmp -s "$scratch/l/pmail/john/NB.PM#" "$scratch/w/pmail/john/NB.PM#"; then
  fail "-y after a kill between the renames: the saved NB.PM# differs"
fi
for left in nb.~pm nb.###; do
  linux_has=$([ -e "$scratch/l/pmail/john/$left" ] && echo yes || echo no)
  windows_has=$([ -e "$scratch/w/pmail/john/$left" ] && echo yes || echo no)
  [ "$linux_has" = "$windows_has" ] || fail "-y after a kill: $left left on Linux: $linux_has, on Windows: $windows_has"
done

# The tune of new messages, recorded.
fresh_site "$scratch/l" && fresh_site "$scratch/w"
speaker=wav:$scratch/l.wav run_linux "$scratch/l" "$linux_build/skelmor"
speaker=wav:$scratch/w.wav run_windows "$scratch/w" skelmor
if [ ! -s "$scratch/l.wav" ] || [ "$(stat -c %s "$scratch/l.wav")" -le 44 ]; then
  fail "the Linux build recorded no tune"
elif ! cmp -s "$scratch/l.wav" "$scratch/w.wav"; then
  fail "the tune recorded under Wine differs from the Linux build's ($(stat -c %s "$scratch/w.wav") bytes against $(stat -c %s "$scratch/l.wav"))"
fi

[ "$failures" -eq 0 ] && echo "The Windows program gives the Linux build's output, read status and tune."
exit $((failures > 0))
