# /etc/profile.d/tessaryn.sh: at login, tell the user what is new on the
# Pegasus Mail noticeboards and in the mailbox, in one line, and say nothing
# when nothing is new.
#
# Install: cp profile.d-tessaryn.sh /etc/profile.d/tessaryn.sh
# Sourced by the login shell (sh, dash or bash), so plain POSIX sh. Only for a
# login on a terminal: a scp or a cron job sees nothing. Set the site's NB (and
# DOS_DRIVE_C, NW_STATION, ...) in /etc/environment or above this line.
if [ -t 1 ] && command -v skelmor >/dev/null 2>&1; then
  # -o: no output of its own, only the count as the exit code (0 to 150): the
  # new or unread noticeboard messages plus one for each mailbox with new mail.
  skelmor -o -q
  tessaryn_count=$?
  if [ "$tessaryn_count" -gt 0 ]; then
    echo "Pegasus Mail: $tessaryn_count new or unread messages. Type quelp to list them."
  fi
  unset tessaryn_count
fi
