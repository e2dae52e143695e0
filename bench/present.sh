#!/usr/bin/env bash
# The hand-off of each frame to the desktop window (display_device_present) beside the game's
# own frame (GameApp::step_frame), on the menu of each program: instructions a frame, counted by
# callgrind while the real program runs in a virtual X screen. The 480x640 program fills its
# 480x640 window once, the 240x320 one twice over. Usage: bench/present.sh BUILD_FOLDER [SECONDS]
set -euo pipefail
build=$(realpath "${1:?build folder}")
seconds=${2:-10}
work=$(mktemp -d)
xvfb=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Tries the command after them every $2 seconds, for up to $1 tries, until it succeeds.
wait_for() {
  local tries=$1 step=$2
  shift 2
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep "$step"
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
wait_for 100 0.1 test -s "$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy

# Calls and inclusive instructions of the functions whose names start with $2, from the
# callgrind file $1 (names are given once in a file, then by number).
calls_and_cost() {
  awk -v want="$2" '
    /^c?fn=\(/ { id = $1; sub(/^c?fn=/, "", id); name = substr($0, index($0, ")") + 2)
                 if (name != "") names[id] = name
                 if ($0 ~ /^cfn=/) callee = names[id] }
    /^calls=/ { split($1, c, "="); n = c[2]; getline; if (index(callee, want) == 1) { calls += n; cost += $2 } }
    END { printf "%d %d\n", calls, cost }' "$1"
}

# The latest of the numbered files that callgrind_control -d makes.
last_dump() { echo "$work/$(ls "$work" | grep -E '^cg\.[0-9]+$' | sort -t. -k2 -n | tail -1)"; }
menu_drawn() {
  callgrind_control -d "$program" >/dev/null 2>&1 || return 1
  grep -q 'MenuScreen::draw_menu' "$(last_dump)" 2>/dev/null
}

printf '%-10s %28s %28s\n' "program" "present (M instr a frame)" "game's frame (M instr)"
for name in Korvanes korvanes_ce3; do
  run="$work/$name"
  cp -r "$build/$name" "$run"
  rm -f "$work"/cg*
  (cd "$run" && exec valgrind --tool=callgrind --callgrind-out-file="$work/cg" \
     --dump-instr=no "./$name" >"$work/log" 2>&1) &
  program=$!
  # Past the splash and into the menu (callgrind dumps and starts counting anew each time).
  wait_for 180 1 menu_drawn || { echo "$name: no menu under callgrind" >&2; cat "$work/log" >&2; exit 1; }
  sleep "$seconds"
  callgrind_control -d "$program" >/dev/null 2>&1
  measured=$(last_dump)
  kill -TERM "$program"
  wait "$program" 2>/dev/null || true
  program=
  read -r frames present < <(calls_and_cost "$measured" 'plat::display_device_present(')
  read -r steps game < <(calls_and_cost "$measured" 'shell::GameApp::step_frame(')
  [ "$frames" -gt 0 ] && [ "$steps" -gt 0 ] || { echo "$name: no frames counted" >&2; exit 1; }
  awk -v n="$name" -v f="$frames" -v p="$present" -v s="$steps" -v g="$game" 'BEGIN {
    printf "%-10s %20.3f (%d frames) %20.3f\n", n, p / f / 1e6, f, g / s / 1e6 }'
done
