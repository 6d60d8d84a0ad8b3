#!/usr/bin/env bash
# Runs the program's main job on the sample site in examples/site: the
# noticeboards of Acme Ltd. as the user JOHN sees them, one detail line per
# noticeboard down to the second level (-l:2), the counts of all messages
# beside the new or unread ones (-v), and the summary.
#
# The site: site/nb is the noticeboard tree (Board is restricted to the
# directors, Archive holds no nb.id and is no noticeboard); drive C: is the
# site, so JOHN's standalone mailbox C:\PMAIL\JOHN is site/pmail/john, which
# holds his read status NB.PM# and his switch file nb.off (Social is off).
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
site="$here/site"
status=0
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 DOS_DRIVE_C="$site" NB="$site/nb" PMUSER=john \
  "$build/tessaryn" -l:2 -v || status=$?
echo
echo "Exit code $status: the number of new or unread noticeboard messages."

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
