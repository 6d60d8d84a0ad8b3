#!/usr/bin/env bash
# The login-script recipes of examples/login, each run as it runs at a login:
# a fresh login shell (interactive through -i) with only what login(1) and
# PAM give it (HOME, LOGNAME, USER, PATH, TERM) and the site's settings that
# the recipe asks for system-wide (NB, DOS_DRIVE_C), on the sample site. JOHN
# has new mail; ANN has nothing new (no mail, the noticeboards switched off).
# Nobody sets PMUSER: the recipes take the user from the login.
. "$(dirname "$0")/test_lib.sh"

recipes=$source_dir/examples/login
mkdir -p "$site/pmail/ann"
printf '<ROOT>\r\n' >"$site/pmail/ann/nb.off"

# What skelmor itself counts for JOHN: the recipes report that.
run_path="$build_dir:/usr/bin:/bin"
run_on_site skelmor -o -q
count=$status
[ "$count" -gt 1 ] || fail "the sample site should hold more than one new item for JOHN, skelmor says $count"

# at_login USER SHELL FLAGS HOOK [INPUT]: a login of USER with SHELL FLAGS
# (-il interactive, -l not), whose login files end in HOOK, as
# /etc/profile.d/*.sh or a line of ~/.bash_profile would run it, and which
# then reads the commands INPUT; sets `output`. skelmor is found on PATH, as /usr/bin would have it (the
# system's /etc/profile sets PATH anew, so the home's profile puts the build
# directory in front). Whatever the machine's own login files print (before
# the hook) is taken out, so only the recipe's lines remain.
at_login() {
  local user=$1 shell=$2 flags=$3 hook=$4 input=${5-}
  local home=$scratch/home/$user
  mkdir -p "$home"
  login_output() {
    printf '%s' "$1" | env -i HOME="$home" LOGNAME="$user" USER="$user" PATH=/usr/bin:/bin \
      TERM=dumb DOS_DRIVE_C="$site" NB="$site/nb" timeout 120 "$shell" "$flags" 2>/dev/null
  }
  local profile=.profile
  [ "$shell" = bash ] && profile=.bash_profile
  rm -f "$home/.profile" "$home/.bash_profile"
  printf 'PATH=%s:$PATH\n' "$build_dir" >"$home/$profile"
  local before
  before=$(login_output '')
  printf '%s\n' "$hook" >>"$home/$profile"
  output=$(login_output "$input")
  output=${output#"$before"}
  output=${output#$'\n'}
}

greeting="Pegasus Mail: $count new or unread items. Type quelp to list them."
profile_d=". $recipes/profile.d-tessaryn.sh"
for shell in sh bash; do
  at_login john $shell -il "$profile_d"
  expect_eq "profile.d, $shell, JOHN" "$greeting" "$output"
  at_login ann $shell -il "$profile_d"
  expect_eq "profile.d, $shell, ANN with nothing new" "" "$output"
  # A login shell that is not interactive (as a desktop session starts) is
  # told nothing, but gets PMUSER for the quelp typed later in a terminal.
  at_login john $shell -l "$profile_d" 'echo "PMUSER=$PMUSER"'
  expect_eq "profile.d, $shell, a login shell that is not interactive" "PMUSER=john" "$output"
done
# quelp typed later at the prompt is run for the same user.
at_login john sh -il "$profile_d" 'echo "PMUSER=$PMUSER"'
expect_eq "profile.d leaves PMUSER for the prompt" "$greeting"$'\n'"PMUSER=john" "$output"
touch "$scratch/home/john/.hushlogin"
at_login john sh -il "$profile_d"
expect_eq "profile.d with ~/.hushlogin" "" "$output"
rm "$scratch/home/john/.hushlogin"
# Not for a shell that is not a login shell (bash reads /etc/profile.d from
# some of those on other systems).
status=0
output=$(env -i HOME="$scratch" LOGNAME=john PATH="$build_dir:/usr/bin:/bin" DOS_DRIVE_C="$site" \
  NB="$site/nb" bash --norc -ic "$profile_d" 2>/dev/null) || status=$?
expect_eq "profile.d, bash not a login shell" "" "$output"

# The bash function, sourced from ~/.bash_profile.
function_hook=". $recipes/login-function.bash"
at_login john bash -il "$function_hook"
expect_eq "function, JOHN" "There are $count new or unread items for you. Type quelp to list them." "$output"
at_login ann bash -il "$function_hook"
expect_eq "function, ANN with nothing new" "" "$output"
at_login john bash -l "$function_hook" 'echo "PMUSER=$PMUSER"'
expect_eq "function, a login shell that is not interactive" "PMUSER=john" "$output"
touch "$scratch/home/john/.hushlogin"
at_login john bash -il "$function_hook"
expect_eq "function with ~/.hushlogin" "" "$output"
rm "$scratch/home/john/.hushlogin"
# Called by hand, with options for skelmor: only the mailbox (no noticeboards
# at -d, a root without nb.id) is one item.
mkdir -p "$scratch/none"
status=0
output=$(env -i HOME="$scratch" LOGNAME=john PATH="$build_dir:/usr/bin:/bin" DOS_DRIVE_C="$site" \
  bash -c "$function_hook; tessaryn_at_login -d:$scratch/none" 2>&1) || status=$?
expect_eq "function by hand, 1 item" "There is one new or unread item for you. Type quelp to list it." "$output"

# Without skelmor on PATH, nothing: not the shell's 127 as a count.
mkdir -p "$scratch/nothing"
output=$(env -i HOME="$scratch" LOGNAME=john PATH="$scratch/nothing" DISPLAY=:0 /bin/bash -c \
  "$function_hook; tessaryn_at_login; . $recipes/profile.d-tessaryn.sh; /bin/sh $recipes/notify.sh" 2>&1)
expect_eq "recipes without skelmor" "" "$output"

# The desktop notification, as the session's autostart starts it.
stubs=$scratch/stubs
mkdir -p "$stubs"
# notify-send stand-in: records its arguments, one a line.
cat >"$stubs/notify-send" <<STUB
#!/bin/sh
printf '%s\n' "\$@" > "$scratch/notified"
STUB
chmod +x "$stubs/notify-send"
autostart() {
  local user=$1
  shift
  status=0
  output=$(env -i HOME="$scratch/home/$user" LOGNAME="$user" USER="$user" \
    PATH="$build_dir:$stubs:/usr/bin:/bin" DOS_DRIVE_C="$site" NB="$site/nb" "$@" \
    "$recipes/notify.sh" </dev/null 2>&1) || status=$?
}
autostart john DISPLAY=:0
expect_eq "notify.sh output" "" "$output"
expect_eq "notify.sh exit code" 0 "$status"
expect_eq "notify-send arguments" \
  $'--app-name=tessaryn\n--icon=mail-unread\nPegasus Mail\n'"$count new or unread items. Type quelp to list them." \
  "$(cat "$scratch/notified" 2>/dev/null)"
rm -f "$scratch/notified"
autostart ann WAYLAND_DISPLAY=wayland-0
[ ! -e "$scratch/notified" ] || fail "notify-send was called for ANN with nothing new"
autostart john
[ ! -e "$scratch/notified" ] || fail "notify-send was called outside a desktop session"
touch "$scratch/home/john/.hushlogin"
autostart john DISPLAY=:0
[ ! -e "$scratch/notified" ] || fail "notify-send was called with ~/.hushlogin"

finish
