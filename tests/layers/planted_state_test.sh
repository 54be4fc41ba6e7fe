#!/bin/sh
# The state check on small libraries of its own: variables outside the
# records are named, constants and the records themselves pass.
#   planted_state_test.sh PYTHON CHECK_SCRIPT CXX AR OBJDUMP
set -u
python=$1 check=$2 cxx=$3 ar=$4 objdump=$5
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

failures=0
# C++ source | expected status | what the check must print (empty: nothing)
while IFS='|' read -r source status expect; do
  [ -n "$source" ] || continue
  printf '%s\n' "$source" > "$work/planted.cpp"
  rm -f "$work/libplanted.a"
  if ! "$cxx" -std=c++20 -O2 -c "$work/planted.cpp" -o "$work/planted.cpp.o" ||
     ! "$ar" rcs "$work/libplanted.a" "$work/planted.cpp.o"; then
    echo "FAIL: cannot build: $source"; failures=$((failures + 1)); continue
  fi
  out=$("$python" "$check" "$work/libplanted.a" "$objdump" 2>&1)
  got=$?
  if [ "$got" -ne "$status" ]; then
    echo "FAIL: '$source': status $got, not $status:"; echo "$out"; failures=$((failures + 1))
  elif [ -n "$expect" ] && ! printf '%s\n' "$out" | grep -qF -- "$expect"; then
    echo "FAIL: '$source': the check did not say '$expect':"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok: $source"
  fi
done <<'CASES'
int stray_count = 0; int* use() { return &stray_count; }|1|planted.cpp.o: stray_count (.bss)
namespace { int hidden = 7; } int* use() { return &hidden; }|1|(anonymous namespace)::hidden (.data)
int* use() { static int local; return &local; }|1|use()::local
struct M { int a = 1; void (*f)() = nullptr; }; M machine; M* use() { return &machine; }|0|
extern const int table[3] = {1, 2, 3}; const char* const names[2] = {"a", "b"}; const void* use() { return names; }|0|
CASES
exit $failures
