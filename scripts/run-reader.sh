#!/usr/bin/env bash
# Opens the bundled demo issue, or the bare reader until the demo is built.
# The reader ends with status 1 after Esc or the window's close, its normal
# end, which is 0 here; its failures (2) and the host's (3) are passed on.
# Where there is no display (no DISPLAY, no WAYLAND_DISPLAY) and QUIRE_VIDEO
# chooses nothing, the reader runs headless to its first screen, which it
# saves beside itself, and ends.
set -uo pipefail
build=${1:-build}
reader=$build/quire-demo
[ -x "$reader" ] || reader=$build/quire
if [ -z "${QUIRE_VIDEO:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot=$(cd "$(dirname "$reader")" && pwd)/$(basename "$reader")-first-screen.png
  script=$(mktemp) || exit 3
  trap 'rm -f "$script"' EXIT
  printf 'snap %s\n' "$shot" > "$script"
  echo "No display here: $reader runs headless to its first screen, saved as $shot."
  echo "On a desktop, make run opens it in a window."
  export QUIRE_VIDEO=headless QUIRE_SCRIPT=$script
fi
status=0
"$reader" || status=$?
[ "$status" -eq 1 ] && exit 0
exit "$status"
