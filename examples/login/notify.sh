#!/bin/sh
# A desktop notification when there is something new or unread. The desktop
# session starts it, not a shell: from its autostart, for example
# ~/.config/autostart/tessaryn.desktop with
#
#   [Desktop Entry]
#   Type=Application
#   Name=Pegasus Mail news
#   Exec=/usr/share/doc/tessaryn/examples/login/notify.sh
#
# It notifies only inside a desktop session (DISPLAY or WAYLAND_DISPLAY set)
# and not for a user with ~/.hushlogin. Needs notify-send (libnotify-bin).
# Arguments go to skelmor (for example -u:ann). The user is the one the site
# names (the user-name query program of pmsystem.ini, the NetWare login), else
# PMUSER, else the Linux login name.
[ -n "${DISPLAY-}${WAYLAND_DISPLAY-}" ] || exit 0
[ ! -e "${HOME-}/.hushlogin" ] || exit 0
command -v skelmor >/dev/null 2>&1 || exit 0
PMUSER="${PMUSER:-$LOGNAME}"
export PMUSER
skelmor -o -q "$@" </dev/null
count=$?
# The count is the new or unread noticeboard messages plus one for each
# mailbox with new mail.
if [ "$count" -gt 0 ]; then
  notify-send --app-name=tessaryn --icon=mail-unread "Pegasus Mail" \
    "$count new or unread items. Type quelp to list them."
fi
exit 0
