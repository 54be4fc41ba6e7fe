#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build at once for SECONDS seconds each:
# each first replays its committed corpus (fuzz/corpus/<harness>/: seeds of
# our own making and every past finding), then fuzzes on from it. Prints one
# line per harness (status, executions, coverage, corpus) and fails when any
# harness found something: a crash, a sanitizer report, a leak, a timeout or
# running out of memory, or a temporary file left behind in its TMPDIR. What
# a run found is kept in
# BUILD/fuzz-run/<harness>/.
#
#   fuzz/run-fuzzers.sh BUILD SECONDS [HARNESS...]
set -u
build=$(cd "${1:?usage: run-fuzzers.sh BUILD SECONDS [HARNESS...]}" && pwd)
seconds=${2:?usage: run-fuzzers.sh BUILD SECONDS [HARNESS...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(reader_fuzz text_fuzz fon_fuzz gif_fuzz script_fuzz
                                          manifest_fuzz markup_fuzz bdf_fuzz picture_fuzz)

# What is new in the system's temporary folders while they run is listed
# (a harness that ignored TMPDIR, or another program of this user).
"$here/../scripts/tmp-leftovers.sh" begin "$build/fuzz-run/tmp-before"

pids=()
for h in "${harnesses[@]}"; do
  run="$build/fuzz-run/$h"
  rm -rf "$run"
  mkdir -p "$run/new" "$run/tmp" "$run/found"
  # New inputs go to a scratch folder; the committed corpus is only read.
  ( cd "$run" && TMPDIR="$run/tmp" "$build/fuzz/$h" new "$here/corpus/$h" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$run/found/" > log 2>&1
    echo $? > status ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
outside=$(QUIRE_TMP_WAIT=${QUIRE_TMP_WAIT:-10} "$here/../scripts/tmp-leftovers.sh" end "$build/fuzz-run/tmp-before")

failed=0
printf '%-14s %-8s %12s %8s %8s %8s\n' harness status executions cov ft corpus
for h in "${harnesses[@]}"; do
  run="$build/fuzz-run/$h"
  status=$(cat "$run/status" 2>/dev/null || echo 1)
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log")
  last=$(grep -E '^#[0-9]+' "$run/log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(sed -n 's/.* corp: \([0-9]*\)\/.*/\1/p' <<<"$last")
  verdict=ok
  if [ "$status" != 0 ] || [ -n "$(ls -A "$run/found")" ]; then verdict=FOUND; failed=1; fi
  # A run leaves no temporary file behind.
  if [ -n "$(ls -A "$run/tmp")" ]; then verdict="$verdict+TMP"; failed=1; fi
  printf '%-14s %-8s %12s %8s %8s %8s\n' "$h" "$verdict" "${executions:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}"
done
if [ -n "$outside" ]; then
  echo "new in the system's temporary folders while the harnesses ran (theirs, or another program's):"
  sed 's/^/  /' <<<"$outside"
fi
if [ "$failed" != 0 ]; then
  for h in "${harnesses[@]}"; do
    run="$build/fuzz-run/$h"
    if [ "$(cat "$run/status" 2>/dev/null)" != 0 ] || [ -n "$(ls -A "$run/found")" ]; then
      echo "--- $h: $(ls "$run/found" | tr '\n' ' ')"
      grep -E 'ERROR|runtime error|Sanitizer|deadly|timeout|out-of-memory|leak' "$run/log" | head -20
    fi
  done
  exit 1
fi
