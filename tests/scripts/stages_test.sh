#!/usr/bin/env bash
# scripts/test-stages.sh, what make test runs, with a stand-in for make
# whose stages fail in every way a stage can: a build that fails, tests that
# fail, a fuzz harness that finds something, a file left in the run's
# temporary folder, one new in the system's. Every stage still runs, the summary counts each stage's
# tests and failures, the total line adds them up, and the status is
# non-zero; with every stage passing it is zero. Then
# scripts/tmp-leftovers.sh on its own: a new entry is reported, one named
# to be ignored is not, one that goes away within the wait is not, nor one
# whose name no program of a run gives.
set -u
scripts=$1
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cat > "$dir/make" <<'MAKE'
#!/usr/bin/env bash
echo "ran $2" >> "$STAGES_RAN"
[ -n "${ALL_PASS:-}" ] && { [ "$2" != test-ctest ] || echo "100% tests passed, 0 tests failed out of 5"; exit 0; }
case "$2" in
  build) echo "error: something"; exit 2 ;;
  test-ctest)
    echo "[==========] 4 tests from 1 test suite ran. (2 ms total)"
    echo "[  FAILED  ] 1 test, listed below:"
    echo "90% tests passed, 3 tests failed out of 30"
    exit 8 ;;
  test-asan)
    echo "100% tests passed, 0 tests failed out of 12"
    echo "[==========] 400 tests from 3 test suites ran. (5 ms total)"
    echo "[  PASSED  ] 400 tests." ;;
  test-release) touch "$QUIRE_SYSTEM_TMP/quire-maybe-theirs" ;;
  test-fuzz)
    printf '%-14s %-8s %12s %8s %8s %8s\n' harness status executions cov ft corpus
    printf '%-14s %-8s %12s %8s %8s %8s\n' reader_fuzz ok 100 1 2 3 gif_fuzz FOUND 7 1 2 3
    touch "$TMPDIR/quire-left-by-fuzz"
    exit 1 ;;
esac
exit 0
MAKE
chmod +x "$dir/make"

run_stages() {
  rm -rf "$dir/ran" "$dir/system-tmp"
  mkdir -p "$dir/build" "$dir/tmp" "$dir/system-tmp"
  env MAKE="$dir/make" BUILD="$dir/build" STAGES_RAN="$dir/ran" TMPDIR="$dir/tmp" \
    QUIRE_SYSTEM_TMP="$dir/system-tmp" QUIRE_TMP_WAIT=1 "$@" "$scripts/test-stages.sh" > "$dir/out" 2>&1
}

run_stages
status=$?
[ "$status" -ne 0 ] || fail "stages with failures: status 0"
[ "$(wc -l < "$dir/ran")" -eq 9 ] || fail "not every stage ran: $(cat "$dir/ran")"
summary=$(sed -n '/=== make test: summary/,$p' "$dir/out")
check_row() {
  grep -Eq "^$1 +$2 +$3 +$4 " <<<"$summary" || fail "summary row $1: want $2 $3 $4 in: $summary"
}
check_row install ok - -
check_row build FAILED - -
check_row installer ok - -
check_row tests FAILED 30 3
check_row sanitizers ok 412 0
check_row fuzz FAILED 2 1
check_row leftovers FAILED - 1
grep -q "quire-left-by-fuzz" "$dir/out" || fail "the leftover is not named"
# What is new in the system's folder is listed, and fails nothing.
grep -q "quire-maybe-theirs" "$dir/out" || fail "the new entry in the system's folder is not listed"
# 27 + 412 + 1 passed; 3 + 1 failed tests, the failed build, the leftover.
grep -qx "total: 440 passed, 6 failed" "$dir/out" || fail "total line: $(tail -n 1 "$dir/out")"
[ -z "$(ls -A "$dir/tmp")" ] || fail "the run's temporary folder stayed: $(ls -A "$dir/tmp")"

run_stages ALL_PASS=1
status=$?
[ "$status" -eq 0 ] || fail "stages that all pass: status $status: $(cat "$dir/out")"
grep -qx "total: 5 passed, 0 failed" "$dir/out" || fail "total line when all pass: $(tail -n 1 "$dir/out")"

# tmp-leftovers.sh begin/end in a folder of this test's.
folder="$dir/watched"
mkdir -p "$folder"
touch "$folder/quire-old"
"$scripts/tmp-leftovers.sh" begin "$dir/state" "$folder"
touch "$folder/quire-new" "$folder/quire-ignored" "$folder/quire-transient" "$folder/notes-of-other-work"
(sleep 1; rm -f "$folder/quire-transient") &
left=$(QUIRE_TMP_WAIT=5 "$scripts/tmp-leftovers.sh" end "$dir/state" "$folder/quire-ignored")
status=$?
wait
[ "$status" -eq 1 ] && [ "$left" = "$folder/quire-new" ] ||
  fail "tmp-leftovers: status $status, reported '$left', want only $folder/quire-new"
rm -f "$folder/quire-new"
"$scripts/tmp-leftovers.sh" end "$dir/state" "$folder/quire-ignored" > /dev/null ||
  fail "tmp-leftovers with nothing new: status $?"

[ "$failures" -eq 0 ] && echo "stages: all cases passed"
[ "$failures" -eq 0 ]
