#!/usr/bin/env bash
# Runs every fuzz harness built in <build dir> for <seconds>, all at once,
# each on a working corpus of its own seeded from fuzz/corpus/<name>/ (the
# tree's seeds are never written to). Prints the executions and the coverage
# each reached; a harness that finds a crash, a leak or a hang fails the run,
# and the input that did it is kept in <build dir>/fuzz-findings/<name>/ and
# as a corpus file fuzz/corpus/<name>/finding-<kind>-<hash>, so that the
# replay in `make test` fails on it until it is fixed (commit it with the
# fix); its bytes are printed too (base64), for a run whose tree is gone.
#   fuzz/run.sh build-fuzz 60 [harness...]
set -u
build=${1:?build directory}
seconds=${2:-60}
shift 2 || shift $#
source_dir=$(cd "$(dirname "$0")" && pwd)

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/*_fuzzer; do
    [ -x "$binary" ] && harnesses+=("$(basename "$binary" _fuzzer)")
  done
fi
[ ${#harnesses[@]} -gt 0 ] || { echo "fuzz: no harnesses in $build/fuzz" >&2; exit 2; }

pids=()
for name in "${harnesses[@]}"; do
  work="$build/fuzz-corpus/$name"
  findings="$build/fuzz-findings/$name"
  mkdir -p "$work" "$findings"
  "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -max_len=16384 \
    -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "$source_dir/corpus/$name" >"$build/fuzz-$name.log" 2>&1 &
  pids+=($!)
done

status=0
# cov: edges reached, of all the edges instrumented in the harness binary.
printf '%-18s %12s %8s %8s %8s %8s  %s\n' harness executions cov edges ft corpus result
for i in "${!harnesses[@]}"; do
  name=${harnesses[$i]}
  log="$build/fuzz-$name.log"
  if wait "${pids[$i]}"; then result=ok; else result="FAILED (see $log)"; status=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
  edges=$(sed -n 's/.*(\([0-9]*\) inline 8-bit counters).*/\1/p' "$log" | head -1)
  printf '%-18s %12s %8s %8s %8s %8s  %s\n' "$name" "${runs:-?}" "${cov:-?}" "${edges:-?}" "${ft:-?}" \
    "${corpus:-?}" "$result"
done
for name in "${harnesses[@]}"; do
  for finding in "$build/fuzz-findings/$name"/*; do
    [ -f "$finding" ] || continue
    kept="$source_dir/corpus/$name/finding-$(basename "$finding")"
    [ -e "$kept" ] && continue
    cp "$finding" "$kept"
    echo "fuzz: $name found $(basename "$finding"), kept as fuzz/corpus/$name/$(basename "$kept"):" >&2
    base64 "$finding" | head -c 65536 >&2
  done
done
if [ $status -ne 0 ]; then
  echo "fuzz: the findings are corpus files now; fix the code and commit them with the fix" >&2
fi
exit $status
