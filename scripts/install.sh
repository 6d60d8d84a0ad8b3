#!/usr/bin/env bash
# make install: the program, stripped, and what goes with it under PREFIX
# (under DESTDIR when that is set, for a staged install):
#   scripts/install.sh BUILD PREFIX
# CMake lists what it installed in BUILD/install_manifest.txt; beside it,
# BUILD/install_directories.txt lists the directories this install made, so
# that make uninstall (scripts/uninstall.sh) takes them too when it has
# emptied them. Directories made by an earlier install that was not
# uninstalled stay listed.
set -euo pipefail
build=$1 prefix=$2
manifest=$build/install_manifest.txt
made=$build/install_directories.txt

# What the install will put where: the same install into a scratch
# directory lists it.
stage=$(mktemp -d "${TMPDIR:-/tmp}/tessaryn-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
directories=()
[ -f "$manifest" ] && [ -f "$made" ] && mapfile -t directories <"$made"
while IFS= read -r path || [ -n "$path" ]; do
  directory=${DESTDIR:-}$(dirname "${path#"$stage"}")
  while [ "$directory" != / ] && [ "$directory" != . ] && [ ! -d "$directory" ]; do
    directories+=("$directory")
    directory=$(dirname "$directory")
  done
done <"$manifest"

cmake --install "$build" --prefix "$prefix" --strip
if [ ${#directories[@]} -gt 0 ]; then
  printf '%s\n' "${directories[@]}" | sort -u >"$made"
else
  : >"$made"
fi
