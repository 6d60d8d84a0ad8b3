#!/usr/bin/env bash
# `make demo` on a copy of examples/: the figures its comments and its lines
# explain are the ones the runs print.
. "$(dirname "$0")/test_lib.sh"

cp -r "$source_dir/examples" "$scratch/examples"
status=0
output=$("$scratch/examples/demo.sh" "$build_dir" 2>&1) || status=$?
expect_eq "demo exit code" 0 "$status"
runs=()
# The demo's parts, split at their titles: JOHN's run, quelp, vorlund, then
# the NetWare station's three.
while IFS= read -r -d $'\x1e' part; do runs+=("$part"); done < <(
  printf '%s\n' "$output" | awk '/^(The |On the NetWare)/ { printf "\x1e" } { print } END { printf "\x1e" }')
expect_eq "demo parts" 6 "${#runs[@]}"

john=${runs[0]}
expect_contains "JOHN's run" "6 new or unread noticeboard messages; 9 total noticeboard messages" "$john"
expect_contains "JOHN's run" "3 new or unread mail messages in your mailbox" "$john"
expect_contains "JOHN's run: the message read and kept" "Parking permits" "$john"
expect_contains "JOHN's run" "Exit code 7: the 6 new or unread noticeboard messages, and 1 for the mailbox" "$john"
case $john in *"Board of directors"* | *Acme.Board* | *Acme.Social*) fail "JOHN's run shows Board or Social" ;; esac

expect_contains "quelp" "Parking permits" "${runs[1]}"

expiry=${runs[2]}
expect_contains "vorlund" "2 expired noticeboard messages; 11 total noticeboard messages" "$expiry"
expect_contains "vorlund: past the noticeboard's 30 days" "Quarterly results" "$expiry"
expect_contains "vorlund: past its own Expiry-Date" "New branch in Brno" "$expiry"
expect_contains "vorlund" "Exit code 2: the number of expired noticeboard messages. The total, 11" "$expiry"
[ "$(printf '%s\n' "$expiry" | grep -c '^Subject:')" -eq 2 ] || fail "vorlund lists other than the two expired messages"

expect_contains "station" "Exit code 3:" "${runs[3]}"
expect_contains "station skelmor" "Exit code 5: 3 new or unread noticeboard messages, and 1 each for the 2 mailboxes" "${runs[4]}"

finish
