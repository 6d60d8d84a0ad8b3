#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine:
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
# CTest's CMAKE_CROSSCOMPILING_EMULATOR (cmake/mingw-w64.cmake) and
# `make windows` / `make test-windows` use it; a packager may too.
# WINEPREFIX: TESSARYN_WINEPREFIX, else build-windows/wineprefix beside the
# program's own build directory; created on first use (wineboot), so the
# first run takes a while. `make test-windows` keeps one wineserver running
# (wineserver -p) for the whole run and ends it afterwards.
set -u
program=$1
shift
if [ -z "${TESSARYN_WINEPREFIX:-}" ]; then
  build=$(cd "$(dirname "$program")" && pwd)
  while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
  TESSARYN_WINEPREFIX=$build/wineprefix
fi
export WINEPREFIX=$TESSARYN_WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko installer offered when the prefix is made; no sound
# drivers, whose complaints about a machine without sound would reach the
# program's standard error (the tests record tunes with DOS_SPEAKER=wav:).
export WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
# The user's locale in the prefix: English (United States), OEM code page
# 437, as the Linux build's tests have with LANG=C.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# The tests' scratch directories (testsupport/temp_dir.cc): off drive C:, which
# the tests map to their sites.
export TESSARYN_TEST_TEMP=${TESSARYN_TEST_TEMP:-Z:\\tmp}
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
if [ ! -d "$WINEPREFIX" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
fi
exec "$wine" "$program" "$@"
