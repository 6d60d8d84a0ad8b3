#!/usr/bin/env bash
# The MSI, installed quietly under Wine as a software deployment installs it:
# the program in Program Files\tessaryn, that folder on the system PATH, so
# that skelmor runs by its name from anywhere. A package of the same version
# built again, and a newer one, replace what is installed (one entry in
# Apps); an older one is refused; uninstalled, the files and the PATH entry
# are gone and PATH is as it was before the first install. Its login.bat,
# with the site's settings in %ProgramData%\tessaryn\site.env, advises quelp,
# which then lists in a new prompt. The site's files
# in %ProgramData%\tessaryn, which no package brings, are never touched.
. "$(dirname "$0")/../test_lib.sh"
. "$(dirname "$0")/wine_test_lib.sh"

installed="$WINEPREFIX/drive_c/Program Files/tessaryn"
site_files="$WINEPREFIX/drive_c/ProgramData/tessaryn"
environment_key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
system_path() { "$wine" reg query "$environment_key" /v PATH 2>/dev/null | tr -d '\r' | sed -n 's/^ *PATH *REG[_A-Z]* *//p'; }
# The products in Apps (Programs and Features) named tessaryn, one a line.
apps_entries() {
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /v DisplayName 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *DisplayName *REG_SZ *//p' | grep '^tessaryn' || true
}
msiexec() {  # msiexec /i|/x PACKAGE: sets `status`, the log in msiexec.log
  status=0
  "$wine" msiexec "$1" "$(windows_path "$2")" /qn >"$scratch/msiexec.log" 2>&1 || status=$?
}
path_before=$(system_path)
[ -n "$path_before" ] || fail "no system PATH in the fresh prefix"
mkdir -p "$site_files"
write_site_env "$site_files/site.env" "$installed/examples/site"
printf -- '-m\r\n' >"$site_files/tessaryn.cfg"
cp -p "$site_files/site.env" "$scratch/site.env" && cp -p "$site_files/tessaryn.cfg" "$scratch/tessaryn.cfg"
site_files_kept() {
  for file in site.env tessaryn.cfg; do
    cmp -s "$scratch/$file" "$site_files/$file" || fail "$1: %ProgramData%\\tessaryn\\$file not kept"
  done
}

msiexec /i "$msi"
[ "$status" -eq 0 ] || fail "msiexec /i failed:"$'\n'"$(cat "$scratch/msiexec.log")"
for file in tessaryn.exe skelmor.exe quelp.exe vorlund.exe tessary.exe README.txt doc/platform.txt \
            doc/copyright.txt examples/login.bat examples/query-user.cmd examples/query-inbox.cmd \
            examples/group-policy.txt examples/site/nb/Nb.Id; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
cmp -s "$installed/tessaryn.exe" "$installed/skelmor.exe" || fail "skelmor.exe is not a copy of tessaryn.exe"
expect_eq "Apps after the install" "tessaryn $version" "$(apps_entries)"

# From PATH, through cmd as a logon script runs it, in a directory of its own.
on_linux "$installed/examples/site" skelmor
on_windows "$installed/examples/site" cmd /c 'cd /d C:\windows && skelmor'
expect_eq "skelmor from PATH: output" "$expected_output" "$output"
expect_eq "skelmor from PATH: exit code" "$expected_status" "$status"
[ "$status" -gt 0 ] || fail "skelmor from PATH found nothing on the sample site"
# The installed login.bat with the site's settings in %ProgramData%\tessaryn:
# its greeting names quelp, which a new prompt finds on the PATH.
printf '@echo off\r\nset USERNAME=john\r\ncall "C:\\Program Files\\tessaryn\\examples\\login.bat"\r\n' \
  >"$scratch/logon.bat"
in_users_environment cmd /c "$(windows_path "$scratch/logon.bat")"
expect_contains "the installed login.bat" "Type quelp to list them." "$output"
advised_listing_lists "$installed/examples/site"

# The same version built again (a package of its own: another product code),
# then a newer one: each replaces what is there.
for again in "$version" "$version.1"; do
  bash "$source_dir/packaging/windows/make_packages.sh" "$source_dir" "$build_dir/tessaryn.exe" \
    "$again" "$scratch/packages-$again" >/dev/null
  msiexec /i "$scratch/packages-$again/tessaryn-$again-win64.msi"
  [ "$status" -eq 0 ] || fail "msiexec /i of $again over the installed one failed:"$'\n'"$(cat "$scratch/msiexec.log")"
  expect_eq "Apps after installing $again over the installed one" "tessaryn $again" "$(apps_entries)"
  [ -f "$installed/skelmor.exe" ] || fail "$again over the installed one: skelmor.exe gone"
  site_files_kept "installing $again over the installed one"
done
expect_eq "the system PATH after the upgrades" "C:\\Program Files\\tessaryn\\;$path_before" "$(system_path)"
# An older package over a newer one is refused and changes nothing.
msiexec /i "$msi"
[ "$status" -ne 0 ] || fail "msiexec /i of $version over $version.1 installed was not refused"
expect_eq "Apps after the refused downgrade" "tessaryn $version.1" "$(apps_entries)"

msiexec /x "$scratch/packages-$version.1/tessaryn-$version.1-win64.msi"
[ "$status" -eq 0 ] || fail "msiexec /x failed:"$'\n'"$(cat "$scratch/msiexec.log")"
[ ! -e "$installed" ] || fail "uninstall left $installed"
expect_eq "Apps after the uninstall" "" "$(apps_entries)"
expect_eq "the system PATH after the uninstall" "$path_before" "$(system_path)"
site_files_kept "the uninstall"
on_windows "$scratch" cmd /c 'echo %PATH%'
case $output in
  *tessaryn*) fail "uninstall left tessaryn on PATH: $output" ;;
esac

finish
