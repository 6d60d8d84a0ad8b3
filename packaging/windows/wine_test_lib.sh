# Shared by the checks of the Windows packages, after test_lib.sh: a Wine
# prefix of the test's own (an install changes it), the unpacked or installed
# program run under Wine, and the Linux build run on the same files as the
# reference the Windows program must match.
#
# Arguments after test_lib.sh's three: PACKAGES (the directory with the zip
# and the MSI) and REFERENCE (the Linux build's directory, with tessaryn and
# its mode links).
packages=$4
reference=$5
zip=$packages/tessaryn-$version-win64.zip
msi=$packages/tessaryn-$version-win64.msi
for needed in "$zip" "$msi" "$reference/tessaryn"; do
  [ -e "$needed" ] || { echo "missing: $needed" >&2; exit 1; }
done

# A fresh prefix: nothing installed before, nothing left behind. Its
# wineserver is ended with the test (by the prefix, so only this test's).
# The prefix's locale is English (United States), as in the Windows build's
# own tests; no Mono or Gecko installer is offered when it is made, and no
# sound driver is loaded (the checks play no tunes).
export WINEPREFIX=$scratch/wine WINEDEBUG=-all LANG=en_US.UTF-8 \
  WINEDLLOVERRIDES='mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d'
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
end_wine() { wineserver -k 2>/dev/null || true; rm -rf "$scratch"; }
trap end_wine EXIT
"$wine" wineboot --init >"$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log"; exit 1; }

# The Windows name of a host path, through Wine's drive Z: (the host root).
windows_path() {
  local path=$1
  printf 'Z:%s' "${path//\//\\}"
}

# What both programs see: the sample site at SITE as drive C:, the user JOHN,
# one country and code page, written as the code page's bytes, no sound.
site_env() {
  printf '%s\n' DOS_SPEAKER=none DOS_COUNTRY=1 DOS_CODEPAGE=437 DOS_CONSOLE=raw 'NB=C:\NB' PMUSER=john
}

# on_windows SITE PROGRAM ARGS...: a Windows program (path or name) under
# Wine; sets `status`, `output` (CR LF as LF) and `lone_lf`, the number of
# lines that do not end in CR LF, as every line a Windows program writes
# redirected should.
on_windows() {
  local site=$1
  shift
  status=0
  env -i PATH=/usr/bin:/bin HOME="$scratch" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES" LANG=en_US.UTF-8 $(site_env) DOS_DRIVE_C="$(windows_path "$site")" \
    "$wine" "$@" </dev/null >"$scratch/wine.out" 2>"$scratch/wine.err" || status=$?
  output=$(cat "$scratch/wine.out"; echo .)
  output=${output%.}
  lone_lf=$(printf '%s' "$output" | grep -c $'[^\r]$\|^$' || true)
  output=${output//$'\r\n'/$'\n'}
  output=${output%$'\n'}
}

# on_linux SITE MODE ARGS...: the Linux build's mode on the same site; sets
# `expected_output` and `expected_status`.
on_linux() {
  local site=$1 mode=$2
  shift 2
  expected_status=0
  expected_output=$(env -i PATH=/usr/bin:/bin HOME="$scratch" LANG=C.UTF-8 \
    $(site_env) DOS_DRIVE_C="$site" "$reference/$mode" "$@" </dev/null 2>&1) ||
    expected_status=$?
}

# same_as_linux WHAT SITE WINDOWS_PROGRAM MODE ARGS...: the Windows program
# gives the Linux build's output and exit code.
same_as_linux() {
  local what=$1 site=$2 program=$3 mode=$4
  shift 4
  on_linux "$site" "$mode" "$@"
  on_windows "$site" "$program" "$@"
  expect_eq "$what: exit code" "$expected_status" "$status"
  expect_eq "$what: lines not ended by CR LF" 0 "$lone_lf"
  if [ "$expected_output" != "$output" ]; then
    fail "$what: output differs from the Linux build's:"$'\n'"$(diff <(printf '%s\n' "$expected_output") <(printf '%s\n' "$output"))"$'\n'"$(cat "$scratch/wine.err")"
  fi
}

# write_site_env FILE SITE: site_env's settings but the user's as a site.env
# (CR LF), with SITE as drive C:.
write_site_env() {
  {
    site_env | grep -v '^PMUSER='
    printf 'DOS_DRIVE_C=%s\n' "$(windows_path "$2")"
  } | sed 's/$/\r/' >"$1"
}

# in_users_environment PROGRAM ARGS...: as a user's logon or a prompt the user
# opens starts it: the environment is Windows' own and the user's (from the
# registry), nothing of the site's.
in_users_environment() {
  status=0
  env -i PATH=/usr/bin:/bin HOME="$scratch" WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all \
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES" LANG=en_US.UTF-8 "$wine" "$@" \
    </dev/null >"$scratch/wine.out" 2>"$scratch/wine.err" || status=$?
  output=$(tr -d '\r' <"$scratch/wine.out")
}
# advised_listing_lists SITE: the command the greeting in `output` names
# ("Type COMMAND to list them.") typed into a new prompt, a cmd with nothing
# but the user's own environment, lists what the Linux build's quelp lists
# on SITE.
advised_listing_lists() {
  local advised=${output##*Type }
  advised=${advised% to list them.}
  printf '@cd /d C:\\windows\r\n@%s\r\n' "$advised" >"$scratch/typed.bat"
  in_users_environment cmd /c "$(windows_path "$scratch/typed.bat")"
  on_linux "$1" quelp
  expect_eq "the advised $advised in a new prompt: output" "$expected_output" "$output"
  expect_eq "the advised $advised in a new prompt: exit code" "$expected_status" "$status"
  [ "$status" -gt 0 ] || fail "the advised $advised listed nothing"
}
