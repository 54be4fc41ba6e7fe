#!/usr/bin/env bash
# tmp-leftovers.sh begin STATE_DIR [FOLDER...]
# tmp-leftovers.sh end STATE_DIR [IGNORED_PATH...]
#
# What a run leaves in the system's temporary folders (/tmp, and $TMPDIR
# when it names another, or the FOLDERs given): "begin" notes in STATE_DIR
# (a new folder) what this user has there; "end" prints, one a line, what
# this user has there now that is new since and named as the run's
# programs name theirs (quire-*, mktemp's tmp.*, a browser's, an X
# server's lock; IGNORED_PATHs and other runs' folders, quire-test-run-*,
# aside), and exits 1 when that is anything. Nothing tells what another
# program of the same user made there apart from what the run made. An entry that goes within half a
# minute (QUIRE_TMP_WAIT seconds) belonged to something still running beside
# the run (another run of the same user), not to it; one that another run
# keeps longer counts.
set -euo pipefail
usage="usage: tmp-leftovers.sh begin|end STATE_DIR ..."
verb=${1:?$usage}
state=${2:?$usage}
shift 2

case "$verb" in
  begin)
    mkdir -p "$state"
    if [ $# -gt 0 ]; then
      printf '%s\n' "$@"
    else
      echo /tmp
      if [ -n "${TMPDIR:-}" ] && [ "$(cd "$TMPDIR" && pwd -P)" != /tmp ]; then echo "$TMPDIR"; fi
    fi > "$state/folders"
    touch "$state/mark"
    while read -r folder; do
      find "$folder" -mindepth 1 -maxdepth 1 -user "$(id -u)" 2>/dev/null || true
    done < "$state/folders" | sort > "$state/before"
    ;;
  end)
    new_entries() {
      while read -r folder; do
        find "$folder" -mindepth 1 -maxdepth 1 -user "$(id -u)" -newer "$state/mark" \
          \( -name 'quire*' -o -name 'tmp.*' -o -name '.org.chromium.*' -o -name 'puppeteer*' \
             -o -name '.X*-lock' \) ! -name 'quire-test-run-*' 2>/dev/null || true
      done < "$state/folders" | sort | comm -23 - "$state/before" |
        while read -r entry; do
          for ignored in "$@"; do [ "$entry" != "$ignored" ] || continue 2; done
          echo "$entry"
        done
    }
    left=$(new_entries "$@")
    for _ in $(seq "${QUIRE_TMP_WAIT:-30}"); do
      [ -n "$left" ] || exit 0
      sleep 1
      # Only what stayed all along.
      left=$(comm -12 <(echo "$left") <(new_entries "$@"))
    done
    [ -z "$left" ] || { echo "$left"; exit 1; }
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac
