#!/usr/bin/env bash
# What make test runs: every stage in turn, each whatever the ones before it
# did (a failed build still leaves the sanitizer, release and fuzz results
# to see), then one summary of them all (stage, tests, failures, time) and
# the Debian sources each reader was built from. Ends non-zero when any
# stage failed.
#
# The whole run keeps its temporary files in one private folder of its own
# (TMPDIR); the last stage fails on anything the run left there, and lists
# what is new in the system's temporary folders, which may be the run's (a
# program that ignored TMPDIR) or another's of the same user: nothing tells
# them apart.
#
# From the Makefile, with MAKE, BUILD, WINDOWS_BUILD and WEB_BUILD set.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
make=${MAKE:-make}
build=${BUILD:-build}
logs="$build/test-logs"
mkdir -p "$logs"

run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/quire-test-run-XXXXXX") || exit 1
# Others may pass through it, not list it: tests that run a program as
# another user (nobody) open their own folder inside to it.
chmod 711 "$run_tmp"
trap 'rm -rf "$run_tmp"' EXIT
# (QUIRE_SYSTEM_TMP names other folders to check in their place.)
# shellcheck disable=SC2086
"$here/tmp-leftovers.sh" begin "$logs/tmp" ${QUIRE_SYSTEM_TMP:-}
export TMPDIR=$run_tmp

# name make-target: one stage.
stages=(
  "install deps"
  "build build"
  "windows windows"
  "installer windows-installer"
  "web web"
  "tests test-ctest"
  "sanitizers test-asan"
  "release test-release"
  "fuzz test-fuzz"
)

names=() statuses=() counts=() failures=() times=()

# counts LOG: "tests failures" of a stage's output, or "- -" for a build:
# ctest's closing lines, then those of a googletest program run after the
# last of them (before it they are ctest's output of a failed test), and
# the fuzz runner's table, one row per harness.
counts_of() {
  awk '
    function first_number(text) { match(text, /[0-9]+/); return substr(text, RSTART, RLENGTH) + 0 }
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ {
      line = $0
      sub(/^[0-9]+% tests passed, /, "", line); ctest_failed += first_number(line)
      sub(/.* out of /, "", line); ctest_total += line + 0
      found = 1; gtest_total = 0; gtest_failed = 0
      next
    }
    /^\[==========\] [0-9]+ tests? from .* ran/ { gtest_total += first_number($0); found = 1 }
    /^\[  FAILED  \] [0-9]+ tests?, listed below:/ { gtest_failed += first_number($0) }
    /^[a-z0-9_]+_fuzz +[A-Za-z+]+ / { fuzz_total += 1; found = 1; if ($2 != "ok") fuzz_failed += 1 }
    END {
      if (!found) print "- -"
      else print ctest_total + gtest_total + fuzz_total, ctest_failed + gtest_failed + fuzz_failed
    }' "$1"
}

clock() {
  local seconds=$1
  if [ "$seconds" -ge 60 ]; then printf '%dm %02ds' $((seconds / 60)) $((seconds % 60));
  else printf '%ds' "$seconds"; fi
}

for stage in "${stages[@]}"; do
  read -r name target <<<"$stage"
  log="$logs/$name.log"
  echo "=== make test: $name (make $target; the output is also in $log)"
  started=$(date +%s)
  "$make" --no-print-directory "$target" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  read -r total failed < <(counts_of "$log")
  names+=("$name") statuses+=("$status") counts+=("$total") failures+=("$failed")
  times+=($(($(date +%s) - started)))
done

# Leftovers: whatever the tests left in the run's folder fails the run;
# what is new in the system's temporary folders is listed.
echo "=== make test: leftovers (in $run_tmp and the system's temporary folders)"
started=$(date +%s)
left=$(find "$run_tmp" -mindepth 1 -maxdepth 1)
left_count=0
if [ -n "$left" ]; then
  left_count=$(wc -l <<<"$left")
  echo "left behind by the run in its temporary folder:"
  while read -r entry; do ls -ld "$entry"; done <<<"$left"
fi
if new=$(QUIRE_TMP_WAIT=${QUIRE_TMP_WAIT:-10} "$here/tmp-leftovers.sh" end "$logs/tmp" "$run_tmp"); then
  echo "nothing new in the system's temporary folders"
else
  echo "new in the system's temporary folders while the run ran, named as its programs name" \
       "theirs (the run's, if a program ignored TMPDIR, or another run's of this user):"
  while read -r entry; do ls -ld "$entry"; done <<<"$new"
fi
names+=(leftovers) counts+=(-) failures+=("$left_count") times+=($(($(date +%s) - started)))
statuses+=($([ "$left_count" -eq 0 ] && echo 0 || echo 1))

echo
echo "=== make test: summary"
printf '%-11s %-7s %7s %8s %9s\n' stage result tests failed time
passed_all=0 failed_all=0 failed_stages=0
number='^[0-9]+$'
for i in "${!names[@]}"; do
  result=ok
  if [ "${statuses[$i]}" -ne 0 ]; then result=FAILED; failed_stages=$((failed_stages + 1)); fi
  printf '%-11s %-7s %7s %8s %9s\n' "${names[$i]}" "$result" "${counts[$i]}" "${failures[$i]}" \
    "$(clock "${times[$i]}")"
  [[ ${counts[$i]} =~ $number ]] && passed_all=$((passed_all + counts[i] - failures[i]))
  [[ ${failures[$i]} =~ $number ]] && failed_all=$((failed_all + failures[i]))
  # A stage that failed with no failed test counted (a build) counts as one.
  if [ "${statuses[$i]}" -ne 0 ] && ! [[ ${failures[$i]} =~ $number && ${failures[$i]} -gt 0 ]]; then
    failed_all=$((failed_all + 1))
  fi
done
total_time=0
for t in "${times[@]}"; do total_time=$((total_time + t)); done
printf '%-11s %-7s %7s %8s %9s\n' all "$([ "$failed_stages" -eq 0 ] && echo ok || echo FAILED)" \
  "" "" "$(clock "$total_time")"
echo
echo "The readers were built from:"
for sources in "$build/quire.sources" "${WINDOWS_BUILD:-$build/windows}/quire.exe.sources" \
               "${WEB_BUILD:-build-web}/quire.wasm.sources"; do
  if [ -f "$sources" ]; then sed 's/^/  /' "$sources"; else echo "  (no $sources: not built)"; fi
done
echo
echo "total: $passed_all passed, $failed_all failed"
[ "$failed_stages" -eq 0 ]
