# A bash function for ~/.bash_profile: at login it runs skelmor quietly and
# branches on its exit code, the new or unread noticeboard messages plus one
# for each mailbox with new mail (so "items": a mailbox counts once, however
# many messages it holds).
#
#   . /usr/share/doc/tessaryn/examples/login/login-function.bash
#
# (or a copy of it: an installation may leave out /usr/share/doc).
# Sourced from ~/.bash_profile it runs tessaryn_at_login once in an
# interactive login shell, unless ~/.hushlogin exists; any other shell only
# gets the function, to call by hand (options go to skelmor):
#
#   tessaryn_at_login -u:ann
#
# The user is the one the site names (the user-name query program of
# pmsystem.ini, the NetWare login), else PMUSER, else the Linux login name.
tessaryn_at_login() {
  local count
  command -v skelmor >/dev/null || return 0  # not installed: no count to tell
  PMUSER="${PMUSER:-$LOGNAME}" skelmor -o -q "$@"
  count=$?
  case $count in
    0)
      ;;  # nothing new: say nothing
    1)
      echo "There is one new or unread item for you. Type quelp to list it."
      ;;
    *)
      echo "There are $count new or unread items for you. Type quelp to list them."
      ;;
  esac
  return 0
}

# quelp typed later at the prompt lists the mail of the same user.
export PMUSER="${PMUSER:-$LOGNAME}"
if [[ $- == *i* ]] && shopt -q login_shell && [[ ! -e ~/.hushlogin ]]; then
  tessaryn_at_login
fi
