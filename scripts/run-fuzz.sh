#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, starting from its seeds.
# usage: scripts/run-fuzz.sh <build folder> <seconds> <corpus folder>
# New inputs go to <corpus folder>/<target>. A finding stops the run with the target's report,
# and the input that caused it is left in <corpus folder> as crash-*, leak-* or timeout-*.
set -uo pipefail

build=$(cd "$1" && pwd)
seconds=$2
mkdir -p "$3"
corpus=$(cd "$3" && pwd)
targets=(archive image font sound settings startup)

for target in "${targets[@]}"; do
  mkdir -p "$corpus/$target"
  log="$corpus/fuzz_$target.log"
  echo "== fuzz_$target, ${seconds} s"
  (cd "$corpus" &&
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
      -print_final_stats=1 "$corpus/$target" "$build/fuzz-seeds/$target" >"$log" 2>&1)
  status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$target found a fault (exit $status); its log: $log" >&2
    exit 1
  fi
  grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)" \
    "$log" | sed 's/^/   /'
done
