# /etc/profile.d/tessaryn.sh: at every login, tell the user what is new on the
# Pegasus Mail noticeboards and in the mailbox.
#
# Install: cp profile.d-tessaryn.sh /etc/profile.d/tessaryn.sh
# Sourced by the login shell (sh, dash or bash), so plain POSIX sh. Only for a
# login on a terminal: a scp or a cron job sees nothing. Set the site's NB (and
# DOS_DRIVE_C, NW_STATION, ...) in /etc/environment or above this line.
if [ -t 1 ] && command -v skelmor >/dev/null 2>&1; then
  skelmor -q
  tessaryn_count=$?
  # skelmor ends with the count of things found (0 to 150).
  if [ "$tessaryn_count" -gt 0 ]; then
    echo "Type quelp to list your new mail."
  fi
  unset tessaryn_count
fi
