#!/usr/bin/env bash
# tessaryn.exe under Wine opens Windows' wave output (waveOutOpen) only when
# a tune is about to play: a run that plays none never opens it. What the
# program asks of winmm is read from Wine's trace of it (trace+winmm), which
# Wine writes to the host's standard error.
#   windows_wave_out_test.sh SOURCE_DIR WINDOWS_BUILD
set -u
source_dir=$1 windows_build=$2
. "$source_dir/scripts/windows_test_setup.sh"
site=$scratch/site
mkdir -p "$site/nb" "$site/pmail/john"
printf 'LONGNAME: Notices\r\n' >"$site/nb/nb.id"
printf 'From: mary@acme.example\r\nSubject: Welcome\r\n\r\nBody.\r\n' >"$site/nb/0000001A.CNB"

while IFS='|' read -r what switched_off arguments opens; do
  if [ "$switched_off" = yes ]; then printf '<ROOT>\r\n' >"$site/pmail/john/nb.off"; fi
  # shellcheck disable=SC2086
  env -i PATH=/usr/bin:/bin HOME="$scratch" LANG=C DOS_CONSOLE=raw PMUSER=john \
    DOS_DRIVE_C="Z:$site" NB="Z:$site/nb" WINEPREFIX="$windows_build/wineprefix" \
    WINEDEBUG=trace+winmm WINEDLLOVERRIDES="$wine_dll_overrides" \
    "$wine" "$windows_build/tessaryn.exe" $arguments </dev/null >"$scratch/out" 2>"$scratch/err"
  rm -f "$site/pmail/john/nb.off"
  opened=no
  grep -q ':waveOutOpen' "$scratch/err" && opened=yes
  if [ "$opened" != "$opens" ]; then
    echo "$what: waveOutOpen called: $opened, expected: $opens"
    grep winmm "$scratch/err" | head -5
    failures=$((failures + 1))
  fi
done <<'CASES'
the usage screen|no|-?|no
the version|no|--version|no
nothing found|yes||no
a message found, quiet|no|-q|no
a message found, with its tune|no||yes
CASES

[ "$failures" -eq 0 ] && echo "The wave output is opened by the tune alone."
exit $((failures > 0))
