# /etc/profile.d/tessaryn.sh: at login, tell the user in one line what is new
# or unread on the Pegasus Mail noticeboards and in the mailbox, and say
# nothing when nothing is.
#
# Install: cp profile.d-tessaryn.sh /etc/profile.d/tessaryn.sh
# Set the site's NB (and DOS_DRIVE_C, NW_STATION, ...) for everybody, in
# /etc/environment or above this line.
#
# Sourced by every login shell (sh, dash or bash), so plain POSIX sh, and it
# leaves behind only PMUSER. It tells only in an interactive login shell (a
# login on a terminal, `ssh host`, `su -`), not for `ssh host command`, scp, a
# cron job or a desktop session, and not for a user with ~/.hushlogin.
#
# The user is the one the site names (the user-name query program of
# pmsystem.ini, the NetWare login), else the Linux login name: PMUSER is set to
# LOGNAME unless it is set already. It is exported by every login shell, also
# one that starts a desktop session, so that quelp typed later in a terminal
# lists the mail of the same user.
PMUSER="${PMUSER:-$LOGNAME}"
export PMUSER
case $- in
  *i*) tessaryn_interactive=yes ;;
  *) tessaryn_interactive= ;;
esac
# bash also reads /etc/profile.d from some non-login shells: skip those.
if [ -n "${BASH_VERSION-}" ] && ! shopt -q login_shell 2>/dev/null; then
  tessaryn_interactive=
fi
if [ -n "$tessaryn_interactive" ] && [ ! -e "${HOME-}/.hushlogin" ] &&
  command -v skelmor >/dev/null 2>&1; then
  # -o: no output of its own, -q: no tune; the exit code is the count (0 to
  # 150): the new or unread noticeboard messages plus one for each mailbox
  # with new mail, so "items", not "messages".
  skelmor -o -q
  tessaryn_count=$?
  if [ "$tessaryn_count" -gt 0 ]; then
    echo "Pegasus Mail: $tessaryn_count new or unread items. Type quelp to list them."
  fi
fi
unset tessaryn_interactive tessaryn_count
