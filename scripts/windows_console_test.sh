#!/usr/bin/env bash
# tessaryn.exe on a console as a user sees it: under Wine in a tmux pane
# (where Wine gives the program a console, which it writes with
# WriteConsoleW), beside the Linux build in a pane of its own with its
# output as UTF-8. For each of the nine languages, the two screens show the
# same characters.
#   windows_console_test.sh SOURCE_DIR WINDOWS_BUILD LINUX_BUILD
set -u
source_dir=$1 windows_build=$2 linux_build=$3
site=$source_dir/examples/site
server=tessaryn-console-$$
tmux_() { tmux -L "$server" "$@"; }
trap 'tmux_ kill-server 2>/dev/null' EXIT

# The pane's text once the command in it has ended (at most five minutes).
# Each run has a session of its own, and the first stays, so the server
# never ends between runs.
tmux_ new-session -d -s keep -x 100 -y 60 "sleep 3600" || exit 1
screen_of() {
  local command=$1 session=run$RANDOM$RANDOM
  tmux_ new-session -d -s "$session" -x 100 -y 60 "$command; echo '<end>'; sleep 3600"
  for _ in $(seq 1 600); do
    tmux_ capture-pane -p -t "$session" 2>/dev/null | grep -q '^<end>' && break
    sleep 0.5
  done
  tmux_ capture-pane -p -t "$session" | sed -e 's/[[:space:]]*$//' -e '/^<end>$/,$d'
}

failures=0
# English, Czech, German, Hungarian, Italian, Norwegian, Polish, Russian, Spanish.
for country in 1 42 49 36 39 47 48 7 34; do
  common="DOS_COUNTRY=$country PMUSER=john DOS_SPEAKER=none"
  linux=$(screen_of "env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_CONSOLE=utf8 $common \
    DOS_DRIVE_C='$site' NB='$site/nb' '$linux_build/tessaryn' -q -v -l:1")
  windows=$(screen_of "env $common DOS_DRIVE_C='Z:$site' NB='Z:$site/nb' \
    '$source_dir/scripts/wine-run.sh' '$windows_build/tessaryn.exe' -q -v -l:1")
  if [ "$linux" != "$windows" ]; then
    echo "country $country: the Windows console shows other characters than Linux:"
    diff <(echo "$linux") <(echo "$windows")
    failures=$((failures + 1))
  elif ! grep -q 'Acme' <<<"$linux"; then
    echo "country $country: no run on the screen:"
    echo "$linux"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "The nine languages show the same characters on both consoles."
exit $((failures > 0))
