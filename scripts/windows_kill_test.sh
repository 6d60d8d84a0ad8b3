#!/usr/bin/env bash
# tessaryn.exe -y under Wine killed for real between the two renames of its
# save (NB.PM# already renamed to nb.~pm, the new nb.### not yet NB.PM#),
# then the runs after it: the read status is recovered whole, as it was
# before the killed save, and the next -y saves. A second login while such
# a save is held waits for it, and ten -y runs at once leave what one run
# saves. The run is held right
# after the trace of the first rename: its standard output is a pipe with
# room for just the bytes a run on the same site writes up to there, so the
# next write waits, and the Wine process is killed (SIGKILL) while it waits.
#   windows_kill_test.sh SOURCE_DIR WINDOWS_BUILD
set -u
source_dir=$1 windows_build=$2
. "$source_dir/scripts/windows_test_setup.sh"
site=$scratch/site
mailbox=$site/pmail/john
program_env=(env -i PATH=/usr/bin:/bin HOME="$scratch" LANG=C DOS_CONSOLE=raw DOS_SPEAKER=none
  PMUSER=john DOS_DRIVE_C="Z:$site" NB='C:\NB' WINEPREFIX="$windows_build/wineprefix" WINEDEBUG=-all
  WINEDLLOVERRIDES="$wine_dll_overrides")
records() { od -An -v -tx1 -w128 "$1" | sort; }  # a read status's records, one a line
fresh_site() { rm -rf "$site" && cp -a "$source_dir/examples/site" "$site"; }
run() {  # run ARGS...: the program on the site; its output in $scratch/out, the exit code in `status`
  status=0
  "${program_env[@]}" "$wine" "$windows_build/tessaryn.exe" "$@" </dev/null >"$scratch/out" 2>/dev/null ||
    status=$?
}

# What a run on the fresh site writes up to the end of its first rename.
fresh_site
run -y -x
rename="nb.pm# rename OK"
held_at=$(grep -abo -F "$rename" "$scratch/out" | head -1 | cut -d: -f1)
[ -n "$held_at" ] || { echo "no rename in the trace of -y:"; cat "$scratch/out"; exit 1; }
held_at=$((held_at + ${#rename}))

# held_run THEN: the -y run on the fresh site held there (it waits at the
# write after the rename), then THEN: "kill" kills it (SIGKILL); "login"
# starts a second -y meanwhile, sees it wait, then lets the first go on,
# and prints both exit codes ("first=N second=M").
held_run() {
  perl -e '
    use strict;
    my ($then, $room, $mailbox, @command) = @ARGV;
    pipe(my $reader, my $writer) or die "pipe: $!";
    my $size = fcntl($writer, 1031, 4096);  # F_SETPIPE_SZ: one page
    die "the pipe cannot be made one page: $!" unless defined $size && $size == 4096 && $room < $size;
    syswrite($writer, "\0" x ($size - $room)) == $size - $room or die "fill: $!";
    sub start {
      my ($output, @arguments) = @_;
      my $pid = fork() // die "fork: $!";
      return $pid if $pid;
      close $reader;
      $output ? open(STDOUT, ">&", $output) : open(STDOUT, ">", "/dev/null");
      open(STDERR, ">", "/dev/null");
      open(STDIN, "<", "/dev/null");
      exec @command, @arguments or die "exec: $!";
    }
    my $first = start($writer, "-y", "-x");
    close $writer;
    # Held once NB.PM# is renamed away, with the write after it waiting.
    for (1 .. 6000) {
      last if !-e "$mailbox/NB.PM#" && -e "$mailbox/nb.~pm";
      select(undef, undef, undef, 0.01);
    }
    select(undef, undef, undef, 0.5);
    if ($then eq "kill") {
      kill "KILL", $first;
      waitpid($first, 0);
      exit(($? & 127) == 9 ? 0 : 1);
    }
    my $second = start(undef, "-y");
    select(undef, undef, undef, 1.5);
    my $waited = waitpid($second, 1) == 0 ? "waited" : "did not wait";  # WNOHANG
    1 while sysread($reader, my $bytes, 65536);
    waitpid($first, 0);
    my $first_status = $? >> 8;
    waitpid($second, 0) if $waited eq "waited";
    print "first=$first_status second=", $? >> 8, " $waited\n";
  ' "$1" "$held_at" "$mailbox" "${program_env[@]}" "$wine" "$windows_build/tessaryn.exe"
}

# The same run, held there and killed.
fresh_site
cp -p "$mailbox/NB.PM#" "$scratch/before"
held_run kill || fail "the held run was not killed: it ended by itself"
for name in NB.PM# nb.~pm nb.###; do
  [ -e "$mailbox/$name" ] && echo "$name" >>"$scratch/left"
done
expect_left=$'nb.~pm\nnb.###'
[ "$(cat "$scratch/left" 2>/dev/null)" = "$expect_left" ] ||
  fail "killed between the renames it left [$(tr '\n' ' ' <"$scratch/left" 2>/dev/null)], not nb.~pm and nb.###"
cmp -s "$scratch/before" "$mailbox/nb.~pm" || fail "nb.~pm is not the read status as it was before the save"

# The next run recovers the read status as it was: the fresh site's result.
run
recovered_status=$status
cp "$scratch/out" "$scratch/recovered"
cmp -s "$scratch/before" "$mailbox/NB.PM#" || fail "the run after the kill did not put the read status back whole"
[ -e "$mailbox/nb.~pm" ] && fail "the run after the kill left nb.~pm"
cp -a "$site" "$scratch/untouched" && fresh_site && run
[ "$recovered_status" = "$status" ] || fail "after the kill the count is $recovered_status, on a fresh site $status"
cmp -s "$scratch/out" "$scratch/recovered" || fail "after the kill the output differs from a fresh site's"
rm -rf "$site" && mv "$scratch/untouched" "$site"

# Then -y saves, and the run after it finds nothing new.
run -y
[ "$status" -gt 0 ] || fail "-y after the recovery found nothing to mark"
run
[ "$status" -eq 0 ] || fail "after -y the next run still counts $status"
[ -e "$mailbox/nb.###" ] && fail "-y after the recovery left nb.###"

# A second login starts while the first one's save stands between its
# renames: it waits for that save, then finds its result, so it has nothing
# new to mark, and nothing is lost.
fresh_site
run -y
expected_count=$status
cp -p "$mailbox/NB.PM#" "$scratch/alone"
fresh_site
logins=$(held_run login)
expect_logins="first=$expected_count second=0 waited"
[ "$logins" = "$expect_logins" ] || fail "a login during another's save: [$logins], not [$expect_logins]"
cmp -s "$scratch/alone" "$mailbox/NB.PM#" || fail "a login during another's save: NB.PM# is not what one run saves"
[ -e "$mailbox/nb.###" ] && fail "a login during another's save left nb.###"

# Ten -y runs at once leave what one run alone saves.
fresh_site
pids=()
for _ in $(seq 10); do
  "${program_env[@]}" "$wine" "$windows_build/tessaryn.exe" -y </dev/null >/dev/null 2>&1 &
  pids+=($!)
done
saved=0
for pid in "${pids[@]}"; do
  wait "$pid"
  code=$?
  [ "$code" -lt 200 ] || fail "one of ten runs at once ended with $code"
  [ "$code" -gt 0 ] && [ "$code" -lt 200 ] && saved=$((saved + 1))
done
[ "$saved" -ge 1 ] || fail "none of ten runs at once marked anything"
# The same records (a save that found the file written since it read it
# merges the records in another order).
[ "$(records "$scratch/alone")" = "$(records "$mailbox/NB.PM#")" ] ||
  fail "ten runs at once: NB.PM# does not hold the records one run saves"
[ -e "$mailbox/nb.###" ] && fail "ten runs at once left nb.###"
run
[ "$status" -eq 0 ] || fail "after ten runs at once the next run still counts $status"

[ "$failures" -eq 0 ] && echo "Killed or met between its renames under Wine, a -y loses nothing."
exit $((failures > 0))
