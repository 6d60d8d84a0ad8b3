#!/bin/sh
# A desktop notification when there is something new: run it from the
# desktop's autostart (for example ~/.config/autostart/tessaryn.desktop with
# Exec=/usr/share/doc/tessaryn/examples/login/notify.sh), or from cron with the
# desktop session's DBUS_SESSION_BUS_ADDRESS. Needs notify-send (libnotify-bin).
# Arguments go to skelmor (for example -u:ann).
skelmor -o -q "$@"
count=$?
if [ "$count" -gt 0 ]; then
  notify-send --app-name=tessaryn --icon=mail-unread "Pegasus Mail" \
    "$count new or unread messages. Type quelp to list them."
fi
