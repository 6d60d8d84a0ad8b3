#!/usr/bin/env bash
# Runs the program's main job on the sample site in examples/site: the
# noticeboards of Acme Ltd. as the user JOHN sees them, one detail line per
# noticeboard down to the second level (-l:2), the counts of all messages
# beside the new or unread ones (-v), each new message's subject, sender,
# attachments and date (-i), then the mailbox (-m).
#
# The site: site/nb is the noticeboard tree, with 11 messages. JOHN sees 9 of
# them: Board is restricted to the directors, and his switch file nb.off
# turns Social off (Archive holds no nb.id and is no noticeboard at all). His
# read status NB.PM# marks 3 of the 9 read, so 6 are new or unread.
# Drive C: is the site, so JOHN's standalone mailbox C:\PMAIL\JOHN is
# site/pmail/john, which holds NB.PM#, nb.off and his new mail: three
# messages, one of them read and kept ("Parking permits", the file
# !3F00A0FE.CNM: a "!" in front of the name). A message read and kept is
# still new mail, counted and listed; -r would leave it out.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
site="$here/site"
# Messages list in arrival order, by their files' last write: give them the
# moments they arrived (a fresh checkout gives them all one moment).
for arrival in 'site/pmail/john/!3F00A0FE.CNM 2026-03-06 16:02:11' \
               'site/pmail/john/3F00A1B2.CNM 2026-03-16 08:55:40' \
               'site/pmail/john/3F00A1C4.CNM 2026-03-16 10:21:03' \
               'station/fs1/sys/MAIL/1A0002F/1A2B3C4D.CNM 2026-01-12 09:10:00' \
               'station/fs1/sys/MAIL/1A0002F/5E6F7081.CNM 2026-01-12 11:45:00' \
               'station/fs2/sys/MAIL/2B00011/2C3D4E5F.CNM 2026-01-14 16:20:00'; do
  set -- $arrival
  touch -d "$2 $3 +0100" "$here/$1" 2>/dev/null || true
done
# Company news (Staff.News) keeps its messages 30 days (EXPIRY in its nb.id):
# "Quarterly results" is 45 days old today; "New branch in Brno", 20 days
# old, carries an Expiry-Date of its own that has passed (31 May 2026);
# "Parking during the works" is 3 days old.
for written in '00000031.cnb 45' '00000032.cnb 20' '00000033.cnb 3'; do
  set -- $written
  touch -d "$2 days ago" "$site/nb/Staff/News/$1" 2>/dev/null || true
done
status=0
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_DRIVE_C="$site" NB="$site/nb" PMUSER=john \
  "$build/tessaryn" -l:2 -v -m -i || status=$?
echo
echo "Exit code $status: the 6 new or unread noticeboard messages, and 1 for the mailbox with"
echo "new mail, however many messages it holds (3 here, \"Parking permits\" read and kept)."

# The new-mail listing (quelp) shows each new or unread noticeboard message,
# then each message of the mailbox, oldest first ("Parking permits", read and
# kept, among them); -z keeps the screen it would clear, -e leaves out the
# header, -!od the noticeboards' detail lines.
echo
echo "The new-mail listing (quelp):"
status=0
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_DRIVE_C="$site" NB="$site/nb" PMUSER=john \
  "$build/quelp" -z -e -!od </dev/null || status=$?

# The expiry run (vorlund): the messages of every noticeboard whose own
# Expiry-Date has passed, or that are older than their noticeboard's EXPIRY
# days, listed with -i. It sees every noticeboard, whatever its access lists
# and anybody's nb.off, so its total is all 11 messages of the tree, where
# JOHN's run above counted the 9 he sees (Board and Social hold the other
# two). Two have expired, both in Staff.News: "Quarterly results" by the
# noticeboard's 30 days, "New branch in Brno" by its own Expiry-Date. With -k
# it would delete them; the demo does not.
echo
echo "The expired noticeboard messages (vorlund):"
status=0
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_DRIVE_C="$site" NB="$site/nb" PMUSER=john \
  "$build/vorlund" -oh -v -i -l:2 || status=$?
echo
echo "Exit code $status: the number of expired noticeboard messages. The total, 11, is more than"
echo "JOHN's 9: the expiry run sees Board and Social too."

# The same job on a NetWare workstation (examples/station): the user is the
# one logged in to FS1 (JOHN, no PMUSER needed), the noticeboards are on the
# mapped drive N: (FS1\SYS:\PUBLIC\NB), and Staff is shown because FS1's
# bindery has JOHN in the group STAFF; Managers stays hidden.
echo
echo "On the NetWare station:"
status=0
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 NW_STATION="$here/station/station.ini" NB='N:\' \
  "$build/tessaryn" -l:2 -v || status=$?
echo
echo "Exit code $status: the number of new or unread noticeboard messages."

# The new-mail count from a login script on the station: one line for each
# server with a mailbox of JOHN's, FS1 (two messages) and FS2 (one); the exit
# code adds 1 for each mailbox with mail to the noticeboards' count, not 1
# for each message.
echo
echo "The new-mail count (skelmor) on the NetWare station:"
status=0
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 NW_STATION="$here/station/station.ini" NB='N:\' \
  "$build/skelmor" -oh -od || status=$?
echo
echo "Exit code $status: 3 new or unread noticeboard messages, and 1 each for the 2 mailboxes with"
echo "mail (3 messages)."

# The listing in columns (-g), a mailbox on each server.
echo
echo "The new-mail listing in columns (quelp -g) on the NetWare station:"
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 NW_STATION="$here/station/station.ini" NB='N:\' \
  "$build/quelp" -z -e -g -!od </dev/null || true
