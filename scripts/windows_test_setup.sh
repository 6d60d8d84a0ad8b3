# What the Windows tests (scripts/windows_*_test.sh) set up alike; each
# sources it once its arguments are read:
#   . "$source_dir/scripts/windows_test_setup.sh"
# A scratch directory that goes at the exit ($scratch; a test that traps
# EXIT itself removes it there), a count of failures with fail() to add one
# and say what failed, the 64-bit Wine loader ($wine), and the DLL overrides
# the tests run Wine with ($wine_dll_overrides: no Mono or Gecko installer
# offered, no sound drivers, as scripts/wine-run.sh runs it).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
# shellcheck disable=SC2034  # used by the tests that source this
wine_dll_overrides='mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d'
