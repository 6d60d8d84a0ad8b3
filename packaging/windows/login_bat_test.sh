#!/usr/bin/env bash
# The logon script of the zip (examples\login.bat), run by Wine's cmd as a
# logon runs it, on the sample site: one case for each way its "if errorlevel"
# chain can go; then with the site's settings in site.env alone, and the
# command its greeting names run in a new cmd that has nothing but the
# user's own environment.
. "$(dirname "$0")/../test_lib.sh"
. "$(dirname "$0")/wine_test_lib.sh"

unpacked=$scratch/unpacked
unzip -q "$zip" -d "$unpacked" || fail "unzip failed"
site=$unpacked/examples/site
# A noticeboard root with nothing on it.
quiet=$site/quiet
mkdir -p "$quiet"
cp "$site/nb/Nb.Id" "$quiet/"

# login_bat USER NB: login.bat for the Windows user USER (none: empty) with
# the noticeboard root NB, as the site sets them; the program's folder is the
# unpacked zip.
login_bat() {
  local wrapper=$scratch/logon.bat
  printf '@echo off\r\nset USERNAME=%s\r\nset PMUSER=\r\nset NB=%s\r\nset TESSARYN_DIR=%s\r\ncall "%s"\r\n' \
    "$1" "$2" "$(windows_path "$unpacked")" "$(windows_path "$unpacked/examples/login.bat")" > "$wrapper"
  on_windows "$site" cmd /c "$(windows_path "$wrapper")"
}

# What tessaryn -m itself counts for JOHN: the script reports that.
on_windows "$site" "$(windows_path "$unpacked/tessaryn.exe")" -m -o -q
count=$status
[ "$count" -gt 1 ] || fail "the sample site should hold more than one new message for JOHN, tessaryn says $count"

# The zip's folder is on no PATH: the greeting names quelp by its full path.
listing="\"$(windows_path "$unpacked")\\quelp\""
while IFS='|' read -r what user root expected; do
  login_bat "$user" "$root"
  expected=$(printf '%b' "$expected")
  expect_eq "$what" "${expected//LISTING/$listing}" "$output"
done <<CASES
john, with mail and noticeboard messages|john|C:\\NB|There are $count new messages for you.\\nType LISTING to list them.
john on an empty root: his mailbox alone|john|$(windows_path "$quiet")|There is one new message for you.\\nType LISTING to list them.
ann, without mail, on an empty root|ann|$(windows_path "$quiet")|
no user name (222)|||Illegal Username\\nPegasus Mail found no valid user name for you: please tell the administrator.
no noticeboards and no mail (255)|ann|C:\\MISSING|
CASES

# The site's settings in site.env beside the program, and no PMUSER kept yet.
write_site_env "$unpacked/site.env" "$site"
"$wine" reg delete 'HKCU\Environment' /v PMUSER /f >/dev/null 2>&1 || true
printf '@echo off\r\nset USERNAME=john\r\nset TESSARYN_DIR=%s\r\ncall "%s"\r\n' \
  "$(windows_path "$unpacked")" "$(windows_path "$unpacked/examples/login.bat")" >"$scratch/logon.bat"
in_users_environment cmd /c "$(windows_path "$scratch/logon.bat")"
expect_eq "login.bat with site.env alone" \
  "$(printf 'There are %s new messages for you.\nType %s to list them.' "$count" "$listing")" "$output"
advised_listing_lists "$site"

finish
