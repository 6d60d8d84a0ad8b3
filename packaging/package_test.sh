#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary directory and runs the
# unpacked skelmor on the sample site.
. "$(dirname "$0")/test_lib.sh"

cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; finish; }
deb=$(ls "$scratch"/out/*.deb)
expect_eq "package file" "tessaryn_${version}_$(dpkg --print-architecture).deb" "$(basename "$deb")"

expect_eq "package name" tessaryn "$(dpkg-deb -f "$deb" Package)"
expect_eq "package version" "$version" "$(dpkg-deb -f "$deb" Version)"
expect_contains "description" "Pegasus Mail" "$(dpkg-deb -f "$deb" Description)"
# Computed from the binary's libraries: the C library (the C++ runtime is
# linked in). libasound, loaded only when a tune plays through ALSA, is
# recommended.
depends=$(dpkg-deb -f "$deb" Depends)
expect_contains "dependencies" "libc6" "$depends"
# (A build under the sanitizers links the shared one, which their runtimes want.)
sanitized=false
grep -q '^TESSARYN_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" && sanitized=true
if [ "$sanitized" = false ]; then
  expect_eq "no C++ runtime needed" "" "$(printf '%s\n' "$depends" | grep -o 'libstdc++6' || true)"
fi
expect_contains "recommends" "libasound2" "$(dpkg-deb -f "$deb" Recommends)"

contents=$(dpkg-deb -c "$deb")
expect_contains "contents" "./usr/bin/skelmor -> tessaryn" "$contents"
expect_contains "contents" "./usr/bin/vorlund -> tessaryn" "$contents"
expect_contains "contents" "./usr/share/doc/tessaryn/examples/login/notify.sh" "$contents"
expect_contains "contents" "./usr/share/man/man1/tessary.1.gz -> tessaryn.1.gz" "$contents"
expect_contains "contents" "./usr/share/bash-completion/completions/tessaryn" "$contents"
expect_contains "contents" "./usr/share/bash-completion/completions/vorlund -> tessaryn" "$contents"
# Files root's, written by root alone; the program executable by all.
expect_eq "files not owned by root" "" "$(printf '%s\n' "$contents" | awk '$2 != "root/root"')"
expect_eq "files writable by others" "" "$(printf '%s\n' "$contents" | awk '$1 !~ /^l/ && $1 ~ /^.....w|^........w/')"
expect_contains "program mode" "-rwxr-xr-x root/root" "$(printf '%s\n' "$contents" | grep ' ./usr/bin/tessaryn$')"

# The samples in /etc/tessaryn, as conffiles, so that an upgrade keeps what
# the site edited.
expect_contains "contents" "./etc/tessaryn/tessaryn.cfg" "$contents"
expect_contains "contents" "./etc/tessaryn/pmsystem.ini" "$contents"
expect_contains "contents" "./etc/tessaryn/site.env" "$contents"
dpkg-deb -e "$deb" "$scratch/control"
expect_eq "conffiles" $'/etc/tessaryn/tessaryn.cfg\n/etc/tessaryn/pmsystem.ini\n/etc/tessaryn/site.env' \
  "$(cat "$scratch/control/conffiles" 2>/dev/null)"

# Installed-Size (KiB) is what the files hold, within 10 %: a mode link
# counts as a link, not as another copy of the program.
installed=$(dpkg-deb -f "$deb" Installed-Size)
held=$(printf '%s\n' "$contents" | awk '{ bytes += $3 } END { printf "%d", (bytes + 1023) / 1024 }')
[ "$installed" -ge $((held * 9 / 10)) ] && [ "$installed" -le $((held * 11 / 10)) ] ||
  fail "Installed-Size $installed KiB, the files hold $held KiB"

# Nothing Debian's package checker counts as an error or a warning.
lint=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian:"$'\n'"$lint"
# Built with Debian's hardening flags: no hardening tag, not even among the
# informational and pedantic ones. (A build under the sanitizers has their
# flags in place of those.)
if [ "$sanitized" = false ]; then
  lint=$(lintian -I --pedantic "$deb" 2>&1 || true)
  expect_eq "lintian hardening tags" "" "$(printf '%s\n' "$lint" | grep hardening || true)"
fi

# The unpacked skelmor counts what the built one counts.
run_on_site "$build_dir/skelmor"
built_output=$output built_status=$status
unpacked=$scratch/unpacked
dpkg-deb -x "$deb" "$unpacked"
run_on_site "$unpacked/usr/bin/skelmor"
expect_contains "unpacked skelmor output" "for user JOHN" "$output"
expect_contains "unpacked skelmor output" "new or unread noticeboard messages" "$output"
expect_eq "unpacked skelmor output" "$built_output" "$output"
expect_eq "unpacked skelmor exit code" "$built_status" "$status"
[ "$status" -gt 0 ] || fail "unpacked skelmor found nothing on the sample site"

# The man pages compressed, each a page man reads, the short name's link too.
man1=$unpacked/usr/share/man/man1
for page in tessaryn skelmor quelp vorlund tessary; do
  [ -f "$man1/$page.1.gz" ] || { fail "man page $page.1.gz missing"; continue; }
  header=$(gzip -dc "$man1/$page.1.gz" | mandoc -T ascii | sed -n 1p)
  name=$page
  [ "$page" = tessary ] && name=tessaryn
  upper=$(printf '%s' "$name" | tr a-z A-Z)
  expect_contains "$page.1.gz first line" "$upper(1)" "$header"
  [ "$page" = tessary ] && continue
  text=$(gzip -dc "$man1/$page.1.gz" | mandoc -T ascii | sed 's/.\x08//g')
  for section in OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    printf '%s\n' "$text" | grep -qx "$section" || fail "$page.1.gz has no $section section"
  done
  expect_contains "$page.1.gz footer" "tessaryn $version" "$(printf '%s\n' "$text" | tail -n 1)"
done
# The pages name the package's own directories.
tessaryn_page=$(gzip -dc "$man1/tessaryn.1.gz")
expect_contains "tessaryn.1 configuration directory" "/etc/tessaryn/pmsystem.ini" "$tessaryn_page"
expect_contains "tessaryn.1 docs" "/usr/share/doc/tessaryn/platform.md" "$tessaryn_page"
expect_eq "tessaryn.1 placeholders left" "" "$(printf '%s\n' "$tessaryn_page" | grep '@TESSARYN' || true)"
[ ! -e "$man1/tessaryn.1" ] || fail "an uncompressed tessaryn.1 is in the package"

# The copyright statement and the changelog where Debian looks for them.
doc=$unpacked/usr/share/doc/tessaryn
expect_contains "copyright" "All rights reserved." "$(cat "$doc/copyright" 2>/dev/null)"
expect_contains "changelog" "tessaryn ($version)" "$(gzip -dc "$doc/changelog.gz" 2>/dev/null | sed -n 1p)"

# Stripped: no symbol table left in the program.
readelf -S "$unpacked/usr/bin/tessaryn" | grep -q '\.symtab' && fail "the packaged program is not stripped"

finish
