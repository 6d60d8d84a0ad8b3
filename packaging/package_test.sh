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
# Computed from the binary's libraries: the C and C++ libraries at least.
depends=$(dpkg-deb -f "$deb" Depends)
expect_contains "dependencies" "libc6" "$depends"
expect_contains "dependencies" "libstdc++6" "$depends"

contents=$(dpkg-deb -c "$deb")
expect_contains "contents" "./usr/bin/skelmor -> tessaryn" "$contents"
expect_contains "contents" "./usr/bin/vorlund -> tessaryn" "$contents"
expect_contains "contents" "./usr/share/man/man1/tessaryn.1" "$contents"
expect_contains "contents" "./usr/share/man/man1/quelp.1" "$contents"
expect_contains "contents" "./usr/share/doc/tessaryn/examples/login/notify.sh" "$contents"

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

finish
