#!/bin/sh
# Plants one bad include at a time into a copy of src/ and expects the
# layering check to fail and name it.
#   planted_includes_test.sh PYTHON CHECK_SCRIPT SRC_DIR
set -u
python=$1 check=$2 src=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

failures=0
# file to plant into | the line planted | what the check must print
while IFS='|' read -r file line expect; do
  [ -n "$file" ] || continue
  rm -rf "$work/src" && cp -r "$src" "$work/src"
  printf '%s\n' "$line" >> "$work/src/$file"
  if out=$("$python" "$check" "$work/src" 2>&1); then
    echo "FAIL: '$line' in $file passed the check"; failures=$((failures + 1))
  elif ! printf '%s\n' "$out" | grep -qF -- "$expect"; then
    echo "FAIL: '$line' in $file: the check did not say '$expect':"; echo "$out"
    failures=$((failures + 1))
  else
    echo "ok: $file: $(printf '%s\n' "$out" | grep -F -- "$expect" | head -n 1)"
  fi
done <<'CASES'
container/capacity.cpp|#include "screens/buttons.h"|container/ may not include screens/
container/capacity.cpp|#include "pictures/display.h"|container/ may not include pictures/
platform/video.cpp|#include "shell/reader.h"|platform/ may not include shell/
screens/tabs.cpp|#include "host/common/script.h"|screens/ may not include host/
pictures/display.cpp|#include <SDL.h>|only host/sdl/ may include SDL
text/text_box.cpp|#include "screens/buttons.h"|folders include each other: screens -> text -> screens
platform/host.h|#include "platform/runtime.h"|files include each other
CASES
exit $failures
