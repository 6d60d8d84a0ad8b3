#!/usr/bin/env bash
# The MSI, installed quietly under Wine as a software deployment installs it:
# the program in Program Files\tessaryn, that folder on the system PATH, so
# that skelmor runs by its name from anywhere; uninstalled, both are gone.
. "$(dirname "$0")/../test_lib.sh"
. "$(dirname "$0")/wine_test_lib.sh"

"$wine" msiexec /i "$(windows_path "$msi")" /qn >"$scratch/install.log" 2>&1 ||
  fail "msiexec /i failed:"$'\n'"$(cat "$scratch/install.log")"
installed="$WINEPREFIX/drive_c/Program Files/tessaryn"
for file in tessaryn.exe skelmor.exe quelp.exe vorlund.exe tessary.exe README.txt doc/platform.txt \
            doc/copyright.txt examples/login.bat examples/group-policy.txt examples/site/nb/Nb.Id; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
cmp -s "$installed/tessaryn.exe" "$installed/skelmor.exe" || fail "skelmor.exe is not a copy of tessaryn.exe"

# From PATH, through cmd as a logon script runs it, in a directory of its own.
on_linux "$installed/examples/site" skelmor
on_windows "$installed/examples/site" cmd /c 'cd /d C:\windows && skelmor'
expect_eq "skelmor from PATH: output" "$expected_output" "$output"
expect_eq "skelmor from PATH: exit code" "$expected_status" "$status"
[ "$status" -gt 0 ] || fail "skelmor from PATH found nothing on the sample site"

"$wine" msiexec /x "$(windows_path "$msi")" /qn >"$scratch/uninstall.log" 2>&1 ||
  fail "msiexec /x failed:"$'\n'"$(cat "$scratch/uninstall.log")"
[ ! -e "$installed" ] || fail "uninstall left $installed"
on_windows "$scratch" cmd /c 'echo %PATH%'
case $output in
  *tessaryn*) fail "uninstall left tessaryn on PATH: $output" ;;
esac

finish
