#!/usr/bin/env bash
# The whole program's share of a core while it runs in a virtual X screen: CPU time (user and
# system, all threads, the mixer's among them: SDL's dummy sound output takes the sound as a
# sound card would) over a span of seconds, from /proc. Usage:
#   bench/desktop_share.sh PROGRAM [SECONDS]    e.g. bench/desktop_share.sh build/Korvanes/Korvanes
set -euo pipefail
program=$(realpath "${1:?program}")
seconds=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$(dirname "$program")"
SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 800x800x24' \
  sh -c "\"$program\" & echo \$! > '$work/pid'; wait" \
  >"$work/log" 2>&1 &
runner=$!
for _ in $(seq 50); do [ -s "$work/pid" ] && break; sleep 0.1; done
pid=$(cat "$work/pid")
sleep 3  # past start-up
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
kill "$pid" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "%.1f%% of a core over %d s\n", 100 * (a - b) / hz / s, s }'
