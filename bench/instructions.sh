#!/usr/bin/env bash
# Instructions per pixel of each drawing case, counted by callgrind (stable across machines,
# unlike times). Usage: bench/instructions.sh BUILD_FOLDER [CASE ...]
set -euo pipefail
build=${1:?build folder}
shift
program=${KORV_BENCH_PROGRAM:-$build/bench/korv_bench_instructions}
cases=("$@")
[ ${#cases[@]} -eq 0 ] && mapfile -t cases < <("$program" list 1)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-40s %14s\n' "case" "instr a pixel"
for c in "${cases[@]}"; do
  runs=20
  pixels=$(valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
             --toggle-collect='*measured_*' "$program" "$c" "$runs" 2>/dev/null)
  total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out/cg")
  awk -v c="$c" -v t="$total" -v p="$pixels" 'BEGIN { printf "%-40s %14.2f\n", c, t / p }'
done
