# A bash function for ~/.bash_profile (or ~/.bashrc): runs skelmor quietly and
# branches on its exit code, which is the number of new noticeboard messages
# plus one for each mailbox with new mail.
#
#   source login-function.bash
#   tessaryn_at_login          # at login
#   tessaryn_at_login -u:ann   # options go to skelmor
tessaryn_at_login() {
  local count
  skelmor -o -q "$@"
  count=$?
  case $count in
    0)
      ;;  # nothing new: say nothing
    1)
      echo "There is one new message for you."
      ;;
    *)
      echo "There are $count new messages for you."
      ;;
  esac
  if ((count > 0)); then
    echo "Type quelp to list them."
  fi
  return 0
}
