#!/usr/bin/env bash
# A file server for the tests: smbd serving a share over a temporary folder
# on 127.0.0.1 port 445 (guest access; its smb.conf and its private, lock,
# state and cache folders all under that folder), mounted with smbnetfs once
# per simulated workstation, each mount a session of its own with a HOME of
# its own (smbnetfs reads its configuration from $HOME/.smb). Runs COMMAND
# with the server up and stops both when it ends, also when it fails or is
# interrupted.
#
#   scripts/share_server.sh [-m MOUNTS] [-p] COMMAND [ARGS...]
#
# MOUNTS: how many workstations (2 by default). -p: smbd counts what it
# serves (profiling level = on; read with `smbstatus --profile`).
# COMMAND sees:
#   TESSARYN_SHARE_DIR     the shared folder on the server's side
#   TESSARYN_SHARE_MOUNTS  the share as each workstation sees it, ':'-separated
#   TESSARYN_SHARE_CONF    the server's smb.conf (for smbstatus -s)
# Without smbd, smbnetfs or FUSE it says so in one line and ends with 77
# (automake's "skipped"); in CI (CI=true) with 1.
set -euo pipefail

mounts=2
profiling=off
while getopts "m:p" option; do
  case $option in
    m) mounts=$OPTARG ;;
    p) profiling=on ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-m MOUNTS] [-p] COMMAND [ARGS...]" >&2; exit 2; }

missing=""
for tool in smbd smbnetfs smbstatus fusermount; do
  command -v "$tool" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null 2>&1 ||
    missing="$missing $tool"
done
[ -c /dev/fuse ] || missing="$missing /dev/fuse"
[ "$(id -u)" -eq 0 ] || missing="$missing root (smbd on port 445)"
if [ -n "$missing" ]; then
  echo "share_server: no file server here (missing:$missing)" >&2
  # In CI every test runs: a skipped one fails the run.
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
PATH=$PATH:/usr/sbin

# Short paths: the program's paths through a mount stay within DOS's lengths.
base=$(mktemp -d /tmp/tsh.XXXXXX)
share=$base/share
mkdir -p "$share" "$base/private" "$base/lock" "$base/state" "$base/cache" "$base/pid" "$base/log"
chmod 0777 "$share"
smbd_pid=""
mountpoints=()

stop() {
  local status=$?
  trap - EXIT INT TERM HUP
  for point in "${mountpoints[@]}"; do
    fusermount -u -z "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
  done
  if [ -n "$smbd_pid" ]; then
    kill "$smbd_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$smbd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$smbd_pid" 2>/dev/null || true
  fi
  # smbnetfs' children end with their mount; what is left of them is ours.
  for home in "$base"/ws*; do
    [ -f "$home/smbnetfs.pid" ] && kill "$(cat "$home/smbnetfs.pid")" 2>/dev/null || true
  done
  [ -n "${TESSARYN_SHARE_KEEP:-}" ] && { echo "share_server: kept $base" >&2; exit "$status"; }
  rm -rf "$base"
  exit "$status"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

conf=$base/smb.conf
cat >"$conf" <<CONF
[global]
  server role = standalone server
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  map to guest = Bad User
  guest account = root
  private dir = $base/private
  lock directory = $base/lock
  state directory = $base/state
  cache directory = $base/cache
  pid directory = $base/pid
  ncalrpc dir = $base/ncalrpc
  log file = $base/log/smbd.log
  log level = 0
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  smbd profiling level = $profiling
  server min protocol = SMB2
[share]
  path = $share
  guest ok = yes
  guest only = yes
  read only = no
  create mask = 0666
  directory mask = 0777
CONF

if ss -ltn 2>/dev/null | grep -q '127.0.0.1:445 \|\*:445 \|0.0.0.0:445 '; then
  echo "share_server: port 445 on 127.0.0.1 is taken (another server running?)" >&2
  exit 1
fi
setsid smbd --foreground --no-process-group --configfile="$conf" </dev/null >>"$base/log/smbd.out" 2>&1 &
smbd_pid=$!
for _ in $(seq 100); do
  ss -ltn 2>/dev/null | grep -q '127.0.0.1:445 ' && break
  kill -0 "$smbd_pid" 2>/dev/null || { echo "share_server: smbd did not start:" >&2; cat "$base/log/"* >&2; exit 1; }
  sleep 0.1
done

mount_list=""
for n in $(seq "$mounts"); do
  home=$base/ws$n
  point=$base/m$n
  mkdir -p "$home/.smb" "$point"
  # max_ctx_count: with smbnetfs' default of 15 libsmbclient processes a
  # mount, the tests' runs at once met EIO now and then; with 64, not.
  cat >"$home/.smb/smbnetfs.conf" <<CONF
auth "guest" ""
smb_query_browsers "false"
show_hidden_hosts "true"
stat_workaround_depth 0
max_ctx_count 64
host 127.0.0.1 visible=true
CONF
  printf '[global]\n  client min protocol = SMB2\n' >"$home/.smb/smb.conf"
  # smbnetfs ignores the auth and host lines of a file others may read.
  chmod 600 "$home/.smb/smbnetfs.conf"
  HOME=$home smbnetfs "$point" -o allow_other 2>>"$base/log/smbnetfs$n.log"
  mountpoints+=("$point")
  for _ in $(seq 100); do
    [ -d "$point/127.0.0.1/share" ] && break
    sleep 0.1
  done
  [ -d "$point/127.0.0.1/share" ] || { echo "share_server: mount $n did not come up" >&2; exit 1; }
  mount_list=${mount_list:+$mount_list:}$point/127.0.0.1/share
done

export TESSARYN_SHARE_DIR=$share TESSARYN_SHARE_MOUNTS=$mount_list TESSARYN_SHARE_CONF=$conf
"$@"
