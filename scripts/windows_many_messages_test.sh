#!/usr/bin/env bash
# skelmor.exe under Wine counts a mailbox of 33 000 new messages whole, more
# than a 16-bit count holds: the Windows side of
# NewMailEndToEnd.TensOfThousandsOfMessagesAreCountedWhole, whose files,
# made one by one by a Windows program, take too long under Wine; here the
# host makes them.
#   windows_many_messages_test.sh SOURCE_DIR WINDOWS_BUILD
set -u
source_dir=$1 windows_build=$2
. "$source_dir/scripts/windows_test_setup.sh"
mailbox=$scratch/pmail/john
mkdir -p "$mailbox"
perl -e 'for my $i (0 .. 32999) { open(my $f, ">", sprintf("%s/%08X.CNM", $ARGV[0], $i)) or die; print $f "x" }' \
  "$mailbox"
status=0
output=$(env -i PATH=/usr/bin:/bin HOME="$scratch" DOS_CONSOLE=raw DOS_SPEAKER=none PMUSER=john \
  DOS_DRIVE_C="Z:$scratch" "$source_dir/scripts/wine-run.sh" "$windows_build/skelmor.exe" -oh \
  </dev/null 2>&1) || status=$?
# No noticeboards here: the mailbox alone.
expected=$' \r\nNoticeboards not defined.\r\n33000 new or unread mail messages in your mailbox  \r'
if [ "$output" != "$expected" ] || [ "$status" -ne 1 ]; then
  echo "skelmor -oh on 33000 messages: exit code $status, output:"
  printf '%s\n' "$output" | cat -A
  exit 1
fi
echo "33000 messages counted whole."
