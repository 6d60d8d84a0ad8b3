#!/usr/bin/env bash
# The login-script recipes of examples/login, each run on the sample site with
# the built skelmor on PATH.
. "$(dirname "$0")/test_lib.sh"

recipes=$source_dir/examples/login
stubs=$scratch/stubs
mkdir -p "$stubs"
# notify-send stand-in: records its arguments, one a line.
cat >"$stubs/notify-send" <<STUB
#!/bin/sh
printf '%s\n' "\$@" > "$scratch/notified"
STUB
chmod +x "$stubs/notify-send"
run_path="$build_dir:$stubs:/usr/bin:/bin"

# What skelmor itself counts on the sample site: the recipes report that.
run_on_site skelmor -o -q
count=$status
[ "$count" -gt 1 ] || fail "the sample site should hold more than one new message, skelmor says $count"

# The /etc/profile.d snippet, sourced by sh as at a login on a terminal.
run_on_site script -qec "sh -c '. $recipes/profile.d-tessaryn.sh'" /dev/null
output=$(printf '%s' "$output" | tr -d '\r')
expect_eq "profile.d on a terminal" \
  "Pegasus Mail: $count new or unread messages. Type quelp to list them." "$output"
# Nothing new (a noticeboard root without messages, a user without mail): not
# a line, not even a blank one.
quiet=$scratch/quiet
mkdir -p "$quiet"
cp "$site/nb/Nb.Id" "$quiet/"
run_on_site script -qec "sh -c 'export PMUSER=ann NB=$quiet; . $recipes/profile.d-tessaryn.sh'" /dev/null
expect_eq "profile.d with nothing new" "" "$output"
expect_eq "profile.d with nothing new, exit code" 0 "$status"
run_on_site sh -c ". $recipes/profile.d-tessaryn.sh; echo \"left: \${tessaryn_count-none}\""
expect_eq "profile.d without a terminal" "left: none" "$output"

# The bash function, branching on the count: all of it; only the mailbox (no
# noticeboards at -d); a user with nothing at all.
none=$scratch/none
run_on_site bash -c ". $recipes/login-function.bash; tessaryn_at_login"
expect_eq "function, $count new" "There are $count new messages for you."$'\nType quelp to list them.' "$output"
expect_eq "function exit code" 0 "$status"
run_on_site bash -c ". $recipes/login-function.bash; tessaryn_at_login -d:$none"
expect_eq "function, 1 new" $'There is one new message for you.\nType quelp to list them.' "$output"
run_on_site bash -c ". $recipes/login-function.bash; tessaryn_at_login -u:ann -d:$none"
expect_eq "function, nothing new" "" "$output"

# The desktop notification.
run_on_site "$recipes/notify.sh"
expect_eq "notify.sh output" "" "$output"
expect_eq "notify-send arguments" \
  $'--app-name=tessaryn\n--icon=mail-unread\nPegasus Mail\n'"$count new or unread messages. Type quelp to list them." \
  "$(cat "$scratch/notified" 2>/dev/null)"
rm -f "$scratch/notified"
run_on_site "$recipes/notify.sh" -u:ann -d:"$none"
[ ! -e "$scratch/notified" ] || fail "notify-send was called with nothing new"

finish
