#!/usr/bin/env bash
# first_screen.sh [READER] [RUNS]
#
# Headless start-up of a bound issue (default: the build's quire-demo), timed
# from the kernel's exec of the program to two points inside it, averaged
# over RUNS runs (default 200):
#   first screen   the start-up picture is on the screen (show_photo returns)
#   first wait     the first page is drawn and the reader waits for input
# Uses perf with uprobes on the reader's own functions, so it needs root,
# perf (Debian's linux-perf) and a reader with its symbols (not stripped).
# The whole run, exit included, is what `hyperfine` or `perf stat` measure.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
reader=$(realpath "${1:-$here/../../build/quire-demo}")
runs=${2:-200}
data=$(mktemp -d)
trap 'perf probe -q -d "probe_quire:*" 2>/dev/null || true; rm -rf "$data"' EXIT

# quire-demo is bound onto the stripped reader; the probes need symbols, so
# a copy of the issue is bound onto the unstripped one beside it.
if ! nm "$reader" >/dev/null 2>&1 || [ -z "$(nm "$reader" 2>/dev/null | head -n 1)" ]; then
  build=$(dirname "$reader")
  "$build/quire-bind" unbind "$reader" -o "$data/parts" > /dev/null
  "$build/quire-bind" build "$data/parts/issue.toml" -o "$data/issue" --reader "$build/quire" > /dev/null
  reader="$data/issue"
fi
cp "$reader" "$data/quire"
perf probe -q -d "probe_quire:*" 2>/dev/null || true
perf probe -q -x "$data/quire" -a 'first_screen=show_photo%return' > /dev/null
perf probe -q -x "$data/quire" -a 'first_wait=_ZN12HeadlessHost11input_emptyEv' > /dev/null
printf 'quit\n' > "$data/script"
# The reader ends with status 1 (quit), so the loop ends with true.
QUIRE_VIDEO=headless QUIRE_SCRIPT="$data/script" perf record -q -o "$data/perf.data" \
  -e sched:sched_process_exec -e 'probe_quire:*' -- \
  sh -c "for i in \$(seq $runs); do '$data/quire' > /dev/null; done; true" 2> /dev/null
perf script -i "$data/perf.data" -F pid,time,event 2> /dev/null | awk '
  { pid = $1; t = $2; sub(/:$/, "", t); event = $3 }
  event ~ /sched_process_exec/ { start[pid] = t; seen[pid] = ""; next }
  !(pid in start) { next }
  event ~ /first_screen/ && seen[pid] !~ /s/ { screen += t - start[pid]; screens++; seen[pid] = seen[pid] "s" }
  event ~ /first_wait/ && seen[pid] !~ /w/ { wait += t - start[pid]; waits++; seen[pid] = seen[pid] "w" }
  END {
    if (screens == 0) { print "no runs were timed"; exit 1 }
    printf "%d runs: first screen %.2f ms, first wait %.2f ms after exec\n",
           screens, screen / screens * 1000, wait / waits * 1000
  }'
