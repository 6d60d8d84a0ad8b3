#!/usr/bin/env bash
# The zip: what it holds, and every mode of the unpacked program run under
# Wine on the unpacked sample site, each as the Linux build runs it there.
. "$(dirname "$0")/../test_lib.sh"
. "$(dirname "$0")/wine_test_lib.sh"

unpacked=$scratch/unpacked
unzip -q "$zip" -d "$unpacked" || fail "unzip failed"
listing=$(cd "$unpacked" && find . -path './examples/site/*' -prune -o -print | LC_ALL=C sort)
expect_eq "zip contents" "$(printf '%s\n' . ./README.txt ./doc ./doc/copyright.txt \
  ./doc/platform.txt ./examples ./examples/group-policy.txt ./examples/login.bat \
  ./examples/query-inbox.cmd ./examples/query-user.cmd ./examples/site \
  ./examples/tessaryn.cfg ./quelp.exe ./skelmor.exe ./tessary.exe ./tessaryn.exe ./vorlund.exe)" \
  "$listing"

# The mode copies are the program itself, a Windows program for x86-64.
for mode in skelmor quelp vorlund tessary; do
  cmp -s "$unpacked/tessaryn.exe" "$unpacked/$mode.exe" || fail "$mode.exe is not a copy of tessaryn.exe"
done
expect_contains "tessaryn.exe" "PE32+ executable (console) x86-64" "$(file -b "$unpacked/tessaryn.exe")"
# Text for Notepad: CR LF line ends, no lone LF.
for text in README.txt doc/platform.txt doc/copyright.txt examples/group-policy.txt examples/login.bat \
            examples/query-user.cmd examples/query-inbox.cmd; do
  [ -s "$unpacked/$text" ] || { fail "$text is empty"; continue; }
  lone=$(grep -c $'[^\r]$\|^$' "$unpacked/$text" || true)
  expect_eq "$text: lines without CR" 0 "$lone"
done
# The sample site byte for byte (its DOS files, its read status NB.PM#).
diff -r -x .gitattributes "$source_dir/examples/site" "$unpacked/examples/site" >"$scratch/site.diff" ||
  fail "the sample site differs from examples/site:"$'\n'"$(cat "$scratch/site.diff")"

# Every mode by its own file, on the sample site, started as a logon script
# would start it; each case: the program, then its options.
site=$unpacked/examples/site
while read -r program options; do
  # shellcheck disable=SC2086 # the options are words
  same_as_linux "$program $options" "$site" "$(windows_path "$unpacked/$program.exe")" "$program" $options
done <<'CASES'
tessaryn -l:2 -v -m -i
tessary -l:1 -f
skelmor
skelmor -oh -od ann
quelp -z -e -!od
vorlund -oh -v -i -l:2
tessaryn --version
CASES
expect_contains "tessaryn --version" "$version" "$output"

finish
