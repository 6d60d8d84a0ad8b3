#!/usr/bin/env bash
# Runs the program's main job on the sample site in examples/site.
set -eu
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
exec env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "$build/tessaryn" -?
