#!/usr/bin/env bash
# The layer check on small trees: it passes a tree that keeps to the layers
# and fails each kind of breach.
set -u
check=$(cd "$(dirname "$0")" && pwd)/check_layers.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# tree <name> <file> <line>...: a tree of sound files plus <file> holding the lines.
tree() {
  local dir=$scratch/$1 file=$2
  shift 2
  mkdir -p "$dir/dos" "$dir/services" "$dir/driver" "$(dirname "$dir/$file")"
  printf '#include <string>\n' > "$dir/dos/dos_path.h"
  printf '#include "dos/dos_path.h"\n#include "services/text.h"\n' > "$dir/driver/driver.cc"
  printf '%s\n' "$@" >> "$dir/$file"
  echo "$dir"
}

expect() {  # expect <pass|fail> <case> <dir>
  if "$check" "$3" > "$scratch/out" 2>&1; then result=pass; else result=fail; fi
  if [ "$result" != "$1" ]; then
    echo "FAILED: $2: expected $1, got $result"; cat "$scratch/out"
    failures=$((failures + 1))
  fi
}

expect pass "includes downward" "$(tree sound services/text.h '#include "dos/dos_path.h"')"
expect fail "includes upward" "$(tree up services/text.h '#include "driver/driver.h"')"
expect fail "includes a peer" "$(tree peer mailbox/a.h '#include "noticeboards/b.h"')"
expect fail "POSIX header outside platform" "$(tree posix services/text.cc '#include <unistd.h>')"
expect pass "POSIX header in platform/linux" "$(tree platform platform/linux/a.cc '#include <fcntl.h>')"
expect fail "POSIX header in shared platform code" "$(tree shared platform/a.cc '#include <fcntl.h>')"
expect fail "POSIX header in platform/windows" "$(tree winposix platform/windows/a.cc '#include <unistd.h>')"
expect pass "Windows header in platform/windows" "$(tree win platform/windows/a.cc '#include <windows.h>')"
expect fail "Windows header in platform/linux" "$(tree linwin platform/linux/a.cc '#include <windows.h>')"
expect fail "Windows header outside platform" "$(tree winout services/a.cc '#include <windows.h>')"
expect fail "shared platform code includes an OS room" \
  "$(tree room platform/a.cc '#include "platform/linux/b.h"')"
expect fail "one OS room includes another" \
  "$(tree rooms platform/linux/a.cc '#include "platform/windows/b.h"')"
expect pass "an OS room includes the station" \
  "$(tree station platform/windows/a.cc '#include "platform/station/b.h"')"
expect pass "an OS room includes the sound devices" \
  "$(tree sounds platform/linux/a.cc '#include "platform/sound/b.h"')"
expect fail "the sound devices include an OS room" \
  "$(tree soundos platform/sound/a.cc '#include "platform/linux/b.h"')"
expect fail "shared platform code includes the sound devices" \
  "$(tree sharedsound platform/a.cc '#include "platform/sound/b.h"')"
expect fail "a room of no name" "$(tree noroom platform/macos/a.cc '#include <string>' '#include "platform/a.h"')"
expect fail "program code includes a fake" \
  "$(tree fake services/text.cc '#include "platform/testing/fake_system.h"')"
expect pass "a test includes a fake" \
  "$(tree testfake services/text_test.cc '#include "platform/testing/fake_system.h"')"
expect fail "a folder of no layer" "$(tree unknown gadgets/a.cc '#include <string>')"

if [ "$failures" -gt 0 ]; then exit 1; fi
echo "The layer check tells each breach."
