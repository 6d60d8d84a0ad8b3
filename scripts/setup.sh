#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# `make` runs it before every build; with everything present it only checks.
#
# Packages: one list, one name a line, with what needs it. Add yours here.
packages=(
  cmake              # build
  ninja-build        # build
  g++                # build
  pkg-config         # build: finds ALSA
  libasound2-dev     # build: sound through ALSA (optional for the program)
  libgtest-dev       # tests
  libgmock-dev       # tests
  clang              # tests: sanitizer and fuzzing builds
  libclang-rt-14-dev # make fuzz: libFuzzer and the sanitizer runtimes for clang
  libtsan2           # make test-thread: ThreadSanitizer's runtime for g++
  tmux               # tests: a real terminal for paging and key waits
  faketime           # tests: runs at a given date and time
  mandoc             # tests: lint of the man pages
  dpkg-dev           # make package: the .deb's dependencies from the binary's libraries
  file               # make package: finds the binaries to scan for dependencies
  lintian            # tests: Debian's checks of the package
  libbenchmark-dev   # make bench
  hyperfine          # make bench
  time               # make bench: peak memory of a run by hand (/usr/bin/time -v)
  libfuse3-dev       # make bench: the counting, delaying pass-through file system
  fuse3              # make bench: fusermount3, which mounts and unmounts it
  tzdata             # tests: local times across time zones
  libc-l10n          # tests: the C library's messages in German, for reasons in the user's language
  g++-mingw-w64-x86-64-posix  # make windows: tessaryn.exe cross-built (POSIX threads for std::thread)
  googletest         # make test-windows: GoogleTest's sources, cross-built with the tests
  wine               # make test-windows: runs tessaryn.exe and its tests
  wine64             # make test-windows: the 64-bit Wine loader (/usr/lib/wine/wine64)
  locales            # make test-windows: the locale sources localedef makes Wine's user locales from
  zip                # make package-windows: the zip
  unzip              # tests: unpack the Windows zip
  wixl               # make package-windows: the MSI (WiX source to MSI)
  msitools           # make package-windows: msibuild adds the MSI's PATH entry
)
#
# Set TESSARYN_NO_SETUP=1 to skip the check (for a machine you keep by hand).
# Elsewhere a missing package is reported and the build goes on with what there
# is; in CI (CI=true) it is an error, so that no test is skipped unseen.
set -u
[ -n "${TESSARYN_NO_SETUP:-}" ] && exit 0
on_failure=0
[ "${CI:-}" = true ] && on_failure=1

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup: not a Debian system; make sure these are installed: ${packages[*]}" >&2
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
elif command -v sudo >/dev/null 2>&1 && [ -t 0 ]; then
  as_root=(sudo)
else
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: install them as root: apt-get install ${missing[*]}" >&2
  exit "$on_failure"
fi

echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q >&2 &&
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}" >&2 || {
  echo "setup: the install of ${missing[*]} failed" >&2
  exit "$on_failure"
}
exit 0
