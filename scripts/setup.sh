#!/usr/bin/env bash
# Installs the Debian packages a make target needs, when any is missing:
#   scripts/setup.sh [--list] [TARGET...]
# with TARGET one of the lists below (no TARGET: every list). Each make
# target passes its own (the Makefile); with everything present this only
# checks. --list prints the packages, one a line, and installs nothing.
#
# The lists: one name a line, with what needs it. Every target needs the
# demo's list; a target needs its own list besides, and the lists of the
# targets `includes` names for it. Add a package to the list of the target
# that needs it; a new target is a list and, if it builds on others, a line
# in `includes`.

# make demo: the program and what the demo runs.
demo=(
  cmake              # build
  ninja-build        # build
  g++                # build
  pkg-config         # build: finds ALSA
  libasound2-dev     # build: sound through ALSA (optional for the program)
)
# make build, make test, make test-sanitize: the tests.
test=(
  libgtest-dev       # tests
  libgmock-dev       # tests
  tmux               # tests: a real terminal for paging and key waits
  faketime           # tests: runs at a given date and time
  mandoc             # tests: lint of the man pages
  dpkg-dev           # tests: the .deb's dependencies, the hardening flags (dpkg-buildflags)
  file               # tests: the .deb's binaries to scan for dependencies
  lintian            # tests: Debian's checks of the package
  tzdata             # tests: local times across time zones
  libc-l10n          # tests: the C library's messages in German, for reasons in the user's language
  libfuse3-dev       # tests: the bench's tiny run, through the counting file system
  fuse3              # tests: fusermount3, which mounts and unmounts it
)
# make test-share: the tests on a real file server (scripts/share_server.sh).
share=(
  samba              # smbd serving the test share; smbstatus
  smbnetfs           # mounts it once per simulated workstation (FUSE)
  smbclient          # looks at the share by hand when a test fails
  iproute2           # make bench-server: the loopback of a network of its own (ip)
  fuse3              # fusermount, which unmounts the mounts
)
# make test-thread: the threaded parts' tests under ThreadSanitizer.
thread=(
  libtsan2           # ThreadSanitizer's runtime for g++
)
# make lint: clang-tidy over the sources, parsed as the tests' build compiles them (and
# platform/windows/ as the cross build compiles it, with the windows list),
# and the functions over six parameters.
lint=(
  clang-tidy         # clang-tidy and run-clang-tidy
  python3            # run-clang-tidy is a Python script
  clang-tools        # clang-query, which finds the functions over six parameters
)
# make fuzz: the harnesses under libFuzzer (they build with the tests' libraries).
fuzz=(
  libgtest-dev       # the test doubles the harnesses link
  libgmock-dev       # the same
  clang              # the sanitizer and fuzzing build
  libclang-rt-14-dev # libFuzzer and the sanitizer runtimes for clang
)
# make install, make package: the program, its man pages; the .deb.
package=(
  dpkg-dev           # the .deb's dependencies; the hardening flags (dpkg-buildflags)
  file               # finds the binaries to scan for dependencies
)
# make release, make bench, make bench-micro.
bench=(
  libbenchmark-dev   # make bench-micro
  hyperfine          # make bench: start-up as a whole process
  fd-find            # make bench: fd (fdfind), the best peer beside find
  ripgrep            # make bench: rg, the best peer beside grep
  time               # peak memory of a run by hand (/usr/bin/time -v)
  libfuse3-dev       # the counting, delaying pass-through file system
  fuse3              # fusermount3, which mounts and unmounts it
)
# make windows: tessaryn.exe cross-built, and started under Wine.
windows=(
  g++-mingw-w64-x86-64-posix  # the cross build (POSIX threads for std::thread)
  wine               # runs tessaryn.exe
  wine64             # the 64-bit Wine loader (/usr/lib/wine/wine64)
)
# make package-windows: the zip and the MSI.
package_windows=(
  zip                # the zip
  wixl               # the MSI (WiX source to MSI)
  msitools           # msibuild adds the MSI's PATH entry
)
# make test-windows: the Windows build's tests under Wine (with the Linux
# build they compare with, and the Windows packages they check).
test_windows=(
  googletest         # GoogleTest's sources, cross-built with the tests
  unzip              # unpacks the Windows zip
  locales            # the locale sources localedef makes Wine's user locales from
)
declare -A includes=(
  [share]="test"
  [thread]="test"
  [lint]="test windows"
  [test-windows]="test windows package-windows"
  [package-windows]="windows"
)

# Set TESSARYN_NO_SETUP=1 to skip the check (for a machine you keep by hand).
# Elsewhere a missing package is reported and the build goes on with what there
# is; in CI (CI=true) it is an error, so that no test is skipped unseen.
set -u
list_only=false
[ "${1:-}" = --list ] && { list_only=true; shift; }
$list_only || [ -z "${TESSARYN_NO_SETUP:-}" ] || exit 0
on_failure=0
[ "${CI:-}" = true ] && on_failure=1

targets=(demo test share thread lint fuzz package bench windows package-windows test-windows)
[ $# -eq 0 ] && set -- "${targets[@]}"

# The packages of `target` and of the targets it builds on, each once, in
# list order.
packages=()
declare -A listed=()
add_target() {
  local target=$1 list
  case " ${targets[*]} " in
    *" $target "*) ;;
    *) echo "setup: no target $target (one of: ${targets[*]})" >&2; exit 2 ;;
  esac
  list="${target//-/_}[@]"
  for p in "${!list}"; do
    [ -n "${listed[$p]:-}" ] && continue
    listed[$p]=1
    packages+=("$p")
  done
  for other in ${includes[$target]:-}; do add_target "$other"; done
}
add_target demo
for target in "$@"; do add_target "$target"; done
if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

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
