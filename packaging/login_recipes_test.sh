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

# The /etc/profile.d snippet, sourced by sh as at a login on a terminal.
run_on_site script -qec "sh -c '. $recipes/profile.d-tessaryn.sh'" /dev/null
output=$(printf '%s' "$output" | tr -d '\r')
expect_contains "profile.d on a terminal" "6 new or unread noticeboard messages" "$output"
expect_contains "profile.d on a terminal" "Type quelp to list your new mail." "$output"
run_on_site sh -c ". $recipes/profile.d-tessaryn.sh; echo \"left: \${tessaryn_count-none}\""
expect_eq "profile.d without a terminal" "left: none" "$output"

# The bash function, branching on the count (Social is switched off in
# nb.off: only the root board, with one unread message, is left).
run_on_site bash -c ". $recipes/login-function.bash; tessaryn_at_login"
expect_eq "function, 6 new" $'There are 6 new messages for you.\nType quelp to list them.' "$output"
expect_eq "function exit code" 0 "$status"
run_on_site bash -c ". $recipes/login-function.bash; tessaryn_at_login -n:Social"
expect_eq "function, 1 new" $'There is one new message for you.\nType quelp to list them.' "$output"
run_on_site bash -c ". $recipes/login-function.bash; tessaryn_at_login -d:$scratch/none"
expect_eq "function, nothing new" "" "$output"

# The desktop notification.
run_on_site "$recipes/notify.sh"
expect_eq "notify.sh output" "" "$output"
expect_eq "notify-send arguments" \
  $'--app-name=tessaryn\n--icon=mail-unread\nPegasus Mail\n6 new or unread messages. Type quelp to list them.' \
  "$(cat "$scratch/notified" 2>/dev/null)"
rm -f "$scratch/notified"
run_on_site "$recipes/notify.sh" -d:"$scratch/none"
[ ! -e "$scratch/notified" ] || fail "notify-send was called with nothing new"

finish
