#!/usr/bin/env bash
# Opens the bundled demo issue, or the bare reader until the demo is built.
# The reader ends with status 1 after Esc or the window's close, its normal
# end, which is 0 here; its failures (2) and the host's (3) are passed on.
set -uo pipefail
build=${1:-build}
reader=$build/quire-demo
[ -x "$reader" ] || reader=$build/quire
status=0
"$reader" || status=$?
[ "$status" -eq 1 ] && exit 0
exit "$status"
