#!/bin/sh
# The window's cost, side by side: the game idle in the main menu at
# 960 x 720 and bench/minimal_window, each run ROUNDS times in turn for
# SECONDS, under an X display (an Xvfb of its own when DISPLAY is unset).
# Prints the CPU share of each run and the medians.
#   sh bench/window_cpu.sh [ROUNDS] [SECONDS]
# GAME=path/to/zorv measures another build of the game (a before and after).
set -e
cd "$(dirname "$0")/.."
rounds=${1:-5}
seconds=${2:-10}
out=$(pwd)/build/window_cpu.time
frames=$((seconds * 30))
game=$(realpath "${GAME:-build/zorv}")
if [ -z "$DISPLAY" ]; then
  Xvfb :57 -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:57
  sleep 1
fi
cmake --build build --target gamedir zorv minimal_window >/dev/null
cpu() {  # the share of one core a command used over its run, in per cent
  /usr/bin/time -f '%U %S %e' -o "$out" "$@" >/dev/null
  awk '{ printf "%.1f\n", 100 * ($1 + $2) / $3 }' "$out"
}
: >build/window_cpu.game
: >build/window_cpu.minimal
i=0
while [ $i -lt "$rounds" ]; do
  (cd game && cpu "$game" --frames $frames) >>build/window_cpu.game
  cpu ./build/minimal_window "$seconds" >>build/window_cpu.minimal
  i=$((i + 1))
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "game %:    $(tr '\n' ' ' <build/window_cpu.game) median $(median build/window_cpu.game)"
echo "minimal %: $(tr '\n' ' ' <build/window_cpu.minimal) median $(median build/window_cpu.minimal)"
awk -v g="$(median build/window_cpu.game)" -v m="$(median build/window_cpu.minimal)" \
  'BEGIN { printf "ratio of medians: %.2f\n", g / m }'
