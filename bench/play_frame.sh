#!/usr/bin/env bash
# The heaviest frame of the real play screen at both sizes: microseconds on this machine, and
# instructions counted by callgrind beside the tenth of the handheld's frame budget.
# Usage: bench/play_frame.sh BUILD_FOLDER
set -euo pipefail
build=${1:?build folder}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for size in vga qvga; do
  program=$build/bench/korv_bench_play_$size
  "$program" time 50
  budget=$("$program" budget 1)
  for c in glow1x glow2x; do
    runs=$(valgrind --tool=callgrind \
             --callgrind-out-file="$out/cg" --toggle-collect='*measured_*' "$program" "$c" 20 \
             2>/dev/null)
    total=$(awk '/^(summary|totals):/ {print $2; exit}' "$out/cg")
    awk -v c="$c" -v t="$total" -v r="$runs" -v b="$budget" 'BEGIN {
      printf "  with the glow at %s  %10.2f M instructions a frame (budget %.2f M: %.2f of it)\n",
             substr(c, 5), t / r / 1e6, b / 1e6, t / r / b }'
  done
done
