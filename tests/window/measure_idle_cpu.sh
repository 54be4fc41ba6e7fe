#!/bin/sh
# Measures how much of one core a program in the window uses while it sits
# waiting for input: starts it on a private X server, lets it settle, then
# reads its user and system time from /proc over a span. Prints a figure;
# asserts nothing.
#
#   measure_idle_cpu.sh [-s SECONDS] PROGRAM [ARGS...]
#
# For example with the window test probe:
#   tests/window/measure_idle_cpu.sh build/tests/window/window_probe
span=10
if [ "$1" = "-s" ]; then span=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [-s SECONDS] PROGRAM [ARGS...]" >&2; exit 2; }
if [ -z "$QUIRE_IDLE_INNER" ]; then
  QUIRE_IDLE_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" -s "$span" "$@"
fi
QUIRE_RESUME=0 "$@" >/dev/null 2>&1 &
pid=$!
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$span"
t1=$(ticks)
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$span" \
  'BEGIN { printf "idle: %.2f%% of one core (%d ticks of 1/%d s in %d s)\n", 100 * d / hz / s, d, hz, s }'
