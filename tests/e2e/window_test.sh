#!/bin/sh
# Real keys in a real window: binds a small issue, starts quire in a fresh
# X server and types into its window with xdotool (the window it leaves
# behind is remembered in the test's own folder). A digit that loads a
# section whose page has no items ends the run with the read error and
# status 2; a digit that loads a good section and then Esc end it with 1.
# Fails when Xvfb or xdotool is missing: scripts/install-deps.sh installs them.
set -u
quire=$1
bind=$2
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool (scripts/install-deps.sh installs it)"; exit 1; }
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/issue.toml" <<'MANIFEST'
[[sections]]
label = "0=GOOD"
[[sections.pages]]
items = [{ kind = "none", x = 10, y = 10, width = 40, height = 30 }]

[[sections]]
label = "1=EMPTY"
[[sections.pages]]
MANIFEST
"$bind" build "$dir/issue.toml" -o "$dir/issue" --reader "$quire" 2>/dev/null || {
  echo "quire-bind build failed"
  exit 1
}

# Runs the issue under Xvfb, waits for its window, types the keys (xdotool
# key names) and prints the reader's exit status; its output goes to
# $dir/out.
type_keys() {
  xvfb-run -a -s "-screen 0 1600x1200x24" sh -c '
    issue=$1; out=$2; config=$3; shift 3
    QUIRE_VIDEO=window QUIRE_NO_DIALOG=1 QUIRE_HOLD_MS=0 QUIRE_SCALE=1 \
      XDG_CONFIG_HOME="$config" XDG_STATE_HOME="$config/state" "$issue" >"$out" 2>&1 &
    pid=$!
    win=
    tries=0
    while [ -z "$win" ] && [ "$tries" -lt 300 ] && kill -0 "$pid" 2>/dev/null; do
      win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
      [ -n "$win" ] || sleep 0.1
      tries=$((tries + 1))
    done
    if [ -n "$win" ]; then
      xdotool windowfocus --sync "$win" 2>/dev/null || true
      # The X server may refuse a connection now and then: try a key again.
      for key in "$@"; do
        n=0
        until xdotool key --clearmodifiers "$key" 2>/dev/null || [ "$n" -ge 5 ]; do
          n=$((n + 1))
          sleep 0.2
        done
      done
    fi
    # A reader that has not ended a minute after its keys is stuck.
    (sleep 60; kill "$pid") >/dev/null 2>&1 &
    guard=$!
    wait "$pid"
    status=$?
    kill "$guard" 2>/dev/null
    echo "$status"
  ' sh "$dir/issue" "$dir/out" "$dir/config" "$@"
}

failures=0
check() {
  keys=$1
  want_status=$2
  want_text=$3
  # shellcheck disable=SC2086
  status=$(type_keys $keys)
  if [ "$status" != "$want_status" ] || ! grep -qF "$want_text" "$dir/out"; then
    echo "keys '$keys': status $status, want $want_status with '$want_text'; output:"
    cat "$dir/out"
    failures=$((failures + 1))
  else
    echo "keys '$keys': status $status"
  fi
}

check "1" 2 "Error!  Can't read section data"
check "0 Escape" 1 "quire: a reader for one magazine issue."
[ "$failures" -eq 0 ]
