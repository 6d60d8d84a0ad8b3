#!/bin/sh
# Query program for the new-mail directory ("Query program for new mail
# directory" in pmsystem.ini). tessaryn starts it directly, without a shell, as
#
#     query-inbox.sh -n USER FD 255
#
# with USER the user's name in upper case and FD the number of a descriptor
# open on a buffer of 255 zero bytes. The answer, a NUL-ended text written at
# the start of the buffer, is the user's new-mail directory as a DOS path
# (C:\PMAIL\NEW\JOHN, or FS1\SYS:MAIL\1A0002F for a server). An empty answer
# means the site gives none: the usual mailbox location applies.
#
# This example looks the user up in the file "inboxes" beside it, one line
# per user: the name and the directory, separated by blanks.

# The user's name is one argument, blanks and all, so FD is always the third
# (the Windows examples get theirs in the same places). Writing to any other
# descriptor could land in a file this script has open (bash reads a script
# on 255).
user=$2
fd=$3
case $fd in
  '' | *[!0-9]*) exit 0 ;;
esac
table=$(dirname "$0")/inboxes
dir=$(awk -v user="$user" 'toupper($1) == toupper(user) { print $2; exit }' "$table" 2>/dev/null)

printf '%.254s\0' "$dir" 1<>"/dev/fd/$fd"
