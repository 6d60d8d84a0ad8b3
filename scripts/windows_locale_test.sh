#!/usr/bin/env bash
# tessaryn.exe under Wine with the user's locale set to a country of each
# language the program has (Wine takes the Windows locale from the Linux
# one: LANG, its data made here by localedef), beside the Linux build under
# the same LANG and in Windows' code page: the same country and language in
# the trace, and the same output, in UTF-8 on both, on a copy of the sample
# site.
#   windows_locale_test.sh SOURCE_DIR WINDOWS_BUILD LINUX_BUILD
set -u
source_dir=$1 windows_build=$2 linux_build=$3
. "$source_dir/scripts/windows_test_setup.sh"

# A Wine prefix of the test's own: each locale a process starts under is
# written to the prefix's registry, which no other test may see change.
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES="$wine_dll_overrides"
trap 'wineserver -k 2>/dev/null; rm -rf "$scratch"' EXIT
"$wine" wineboot --init >"$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log"; exit 1; }

cp -a "$source_dir/examples/site" "$scratch/site"
run() {  # run LOCALE OUT PROGRAM ARGS...: the program on the site under LANG=LOCALE
  local locale=$1 out=$2
  shift 2
  env -i PATH=/usr/bin:/bin HOME="$scratch" LOCPATH="$scratch/locales" LANG="$locale" \
    WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="$WINEDLLOVERRIDES" \
    DOS_CONSOLE=utf8 DOS_SPEAKER=none PMUSER=john "$@" </dev/null 2>&1 | sed 's/\r$//' >"$out"
}
# The trace's first line without the code page, which is Windows' OEM one
# there and the country's usual one on Linux.
country_line() { grep -m1 '^# CountryCode=' "$1" | sed 's/ CodePage=[0-9]*//'; }

# A locale of each language, by the countries that
# choose it, and countries numbered otherwise by Windows than by DOS.
mkdir -p "$scratch/locales"
for locale in en_US cs_CZ sk_SK de_DE de_AT de_CH hu_HU nb_NO es_ES es_MX es_PE nl_NL \
              fr_FR fr_BE fr_CA en_CA sv_SE da_DK pl_PL ru_RU it_IT hr_HR sl_SI; do
  localedef -i "$locale" -f UTF-8 "$scratch/locales/$locale.UTF-8" 2>/dev/null ||
    { fail "$locale: localedef could not make the locale"; continue; }
  run "$locale.UTF-8" "$scratch/w" env DOS_DRIVE_C="Z:$scratch/site" NB="Z:$scratch/site/nb" \
    "$wine" "$windows_build/tessaryn.exe" -x
  # The Linux build in Windows' code page, so that both lack the same letters.
  code_page=$(grep -m1 -o 'CodePage=[0-9]*' "$scratch/w" | cut -d= -f2)
  run "$locale.UTF-8" "$scratch/l" env DOS_DRIVE_C="$scratch/site" NB="$scratch/site/nb" \
    DOS_CODEPAGE="$code_page" "$linux_build/tessaryn" -x
  linux=$(country_line "$scratch/l") windows=$(country_line "$scratch/w")
  [ -n "$linux" ] || fail "$locale: no country in the Linux build's trace"
  [ "$linux" = "$windows" ] || fail "$locale: Windows: [$windows], Linux: [$linux]"
  if ! cmp -s <(grep -v '^#' "$scratch/l") <(grep -v '^#' "$scratch/w"); then
    fail "$locale: the Windows output differs from the Linux build's:"
    diff <(grep -v '^#' "$scratch/l") <(grep -v '^#' "$scratch/w") | head -10
  fi
done

[ "$failures" -eq 0 ] && echo "Under every locale the Windows program speaks the Linux build's language."
exit $((failures > 0))
