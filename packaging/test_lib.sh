# Shared by the packaging checks: a scratch directory removed at exit, the
# sample site, and assertions that say what was expected.
set -euo pipefail
source_dir=$1
build_dir=$2
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_eq WHAT EXPECTED ACTUAL
expect_eq() {
  [ "$2" = "$3" ] || fail "$1: expected [$2], got [$3]"
}

# expect_contains WHAT NEEDLE HAYSTACK
expect_contains() {
  case $3 in
    *"$2"*) ;;
    *) fail "$1: [$2] not found in:"$'\n'"$3" ;;
  esac
}

# A copy of the sample site, so that no run can change the source tree.
site=$scratch/site
cp -r "$source_dir/examples/site" "$site"

# run_on_site PROGRAM ARGS...: the program on the sample site as the user
# JOHN would start it; sets `output` and `status`.
run_on_site() {
  status=0
  output=$(env -i PATH="${run_path:-/usr/bin:/bin}" LANG=C.UTF-8 HOME="$scratch" \
    DOS_DRIVE_C="$site" NB="$site/nb" PMUSER=john "$@" </dev/null 2>&1) || status=$?
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
