#!/usr/bin/env bash
# Ctrl-C ends the Windows program with what its redirected output collected
# written out, once: the console of platform_test.exe's waiting test
# (WindowsConsoleCtrl.DISABLED_CollectsThenWaitsForCtrlC) gets the host's
# SIGINT, which Wine hands to its console handlers as Ctrl-C, as a terminal
# sends it for the key.
#   windows_ctrl_c_test.sh SOURCE_DIR WINDOWS_BUILD
set -u
source_dir=$1 windows_build=$2
. "$source_dir/scripts/windows_test_setup.sh"

TESSARYN_CTRL_C_READY="Z:$scratch/ready" "$source_dir/scripts/wine-run.sh" \
  "$windows_build/platform/platform_test.exe" \
  --gtest_filter=WindowsConsoleCtrl.DISABLED_CollectsThenWaitsForCtrlC --gtest_also_run_disabled_tests \
  </dev/null >"$scratch/out" 2>&1 &
child=$!
for _ in $(seq 600); do
  [ -e "$scratch/ready" ] && break
  kill -0 "$child" 2>/dev/null || break
  sleep 0.1
done
[ -e "$scratch/ready" ] || { echo "the test program never got to its wait:"; cat "$scratch/out"; exit 1; }
kill -INT "$child"
wait "$child"
status=$?
# STATUS_CONTROL_C_EXIT (0xC000013A) as the host sees it: its low byte.
if [ "$status" -ne $((0xC000013A & 0xFF)) ]; then
  echo "exit status $status, not Ctrl-C's"; cat "$scratch/out"; exit 1
fi
if [ "$(tail -c 15 "$scratch/out" | od -An -c | tr -s ' ')" != " f i r s t \r \n s e c o n d \r \n" ] ||
   [ "$(grep -c second "$scratch/out")" -ne 1 ]; then
  echo "the collected output was not written out once at Ctrl-C:"; cat -A "$scratch/out"; exit 1
fi
echo "Ctrl-C wrote out the collected output once and ended the program."
