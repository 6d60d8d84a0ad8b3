#!/usr/bin/env bash
# make uninstall: removes what make install put there last from BUILD
# (scripts/install.sh), by CMake's BUILD/install_manifest.txt, then the
# directories that install made, once they are empty:
#   scripts/uninstall.sh BUILD
# A sample in the configuration directory that was edited since (it differs
# from its source in packaging/etc) is kept, and so is its directory.
set -euo pipefail
build=$1
manifest=$build/install_manifest.txt
made=$build/install_directories.txt
samples=$(cd "$(dirname "$0")/../packaging/etc" && pwd)
if [ ! -f "$manifest" ]; then
  echo "uninstall: nothing installed from $build (no $manifest)" >&2
  exit 1
fi

while IFS= read -r path || [ -n "$path" ]; do
  [ -e "$path" ] || [ -L "$path" ] || continue
  case $path in
    */etc/tessaryn/*)
      sample=$samples/$(basename "$path")
      if [ -f "$sample" ] && ! cmp -s "$path" "$sample"; then
        echo "-- Keeping (edited): $path"
        continue
      fi ;;
  esac
  echo "-- Removing: $path"
  rm -f -- "$path"
done <"$manifest"
# Deepest first, each only when empty.
if [ -f "$made" ]; then
  sort -r "$made" | while IFS= read -r directory; do
    rmdir -- "$directory" 2>/dev/null && echo "-- Removing: $directory/" || true
  done
fi
rm -f -- "$manifest" "$made"
