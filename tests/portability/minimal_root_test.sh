#!/usr/bin/env bash
# The bound demo on a Debian 12 that has nothing but its minimal base: in a
# root made with debootstrap --variant=minbase (no SDL2, libpng or libstdc++)
# it runs headless with a script and shows exactly the host's screens; in a
# root with only the X11 client libraries added it opens a window on an Xvfb
# display of the host and answers keys (its F12 screenshot of a section it
# was sent to is the host's snapshot of that section). The roots are made
# once into the build folder; a root that cannot be made fails the test.
# usage: minimal_root_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
demo="$build/quire-demo"
roots="$build/roots"
minimal="$roots/minimal"
x11="$roots/x11"
x11_packages=(libx11-6 libxext6 libxcursor1 libxi6 libxfixes3 libxrandr2 libxss1)

fail() { echo "FAILED: $*"; exit 1; }
# chroot and debootstrap live in /usr/sbin, off a plain user's PATH.
PATH=$PATH:/usr/sbin:/sbin
for tool in Xvfb xdotool unshare chroot; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done
"$source/scripts/make-minimal-root.sh" "$minimal" || fail "the minimal root could not be made"
"$source/scripts/make-minimal-root.sh" "$x11" "${x11_packages[@]}" ||
  fail "the root with the X11 libraries could not be made"
for root in "$minimal" "$x11"; do
  found=$(find "$root/usr/lib" "$root/lib" \( -name 'libSDL2*' -o -name 'libpng*' -o -name 'libstdc++*' \) 2>/dev/null)
  [ -z "$found" ] || fail "$root holds libraries the reader must not need: $found"
done

host_dir=$(mktemp -d)
work=()
cleanup() {
  rm -rf "$host_dir" "${work[@]}"
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT

# A folder inside a root for this run, with the demo in it: $inside on the
# host, $name in the root.
place_in_root() {
  inside=$(mktemp -d "$1/tmp/quire-test-XXXXXX")
  work+=("$inside")
  cp "$demo" "$inside/quire-demo"
  name=/tmp/$(basename "$inside")
}

# Headless: the same script on the host and in the minimal root.
script='snap cover.png
key 1
snap section-1.png
key 4
snap gallery.png
key alt+a
snap photo.png
key esc
'
mkdir -p "$host_dir/shots"
printf '%s' "$script" | sed "s|snap |snap $host_dir/shots/|" > "$host_dir/script"
(cd "$host_dir" && QUIRE_VIDEO=headless QUIRE_SCRIPT="$host_dir/script" "$demo" > "$host_dir/out")
host_status=$?
place_in_root "$minimal"
printf '%s' "$script" | sed "s|snap |snap $name/|" > "$inside/script"
"$source/scripts/run-in-root.sh" "$minimal" QUIRE_VIDEO=headless QUIRE_SCRIPT="$name/script" \
  "$name/quire-demo" > "$inside/out" 2>&1
root_status=$?
[ "$root_status" -eq "$host_status" ] ||
  fail "headless in the minimal root: status $root_status, on the host $host_status: $(cat "$inside/out")"
cmp -s "$inside/out" "$host_dir/out" || fail "headless in the minimal root printed: $(cat "$inside/out")"
for shot in cover section-1 gallery photo; do
  cmp -s "$inside/$shot.png" "$host_dir/shots/$shot.png" ||
    fail "headless in the minimal root: $shot.png differs from the host's"
done
echo "headless in the minimal root: status $root_status, 4 screens as on the host"

# A window: Xvfb on the host; the reader in the X11 root reaches it through
# the X server's abstract socket, which a chroot does not hide.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3> "$host_dir/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$host_dir/display" ] && break; sleep 0.1; done
[ -s "$host_dir/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$host_dir/display")"
place_in_root "$x11"
mkdir -p "$inside/shots"
# A reader still open half a minute after its keys is stuck.
timeout 60 "$source/scripts/run-in-root.sh" "$x11" DISPLAY="$DISPLAY" QUIRE_VIDEO=window \
  QUIRE_HOLD_MS=0 QUIRE_NO_DIALOG=1 QUIRE_RESUME=0 QUIRE_SCALE=1 QUIRE_SHOTDIR="$name/shots" "$name/quire-demo" \
  > "$inside/out" 2>&1 &
reader=$!
window=
for _ in $(seq 300); do
  window=$(xdotool search --onlyvisible --name '^quire - quire-demo$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$reader" 2>/dev/null || break
  sleep 0.1
done
[ -n "$window" ] || fail "no window from the reader in the X11 root: $(cat "$inside/out")"
xdotool windowfocus --sync "$window" 2>/dev/null
for key in 1 F12 Escape; do
  xdotool key --clearmodifiers "$key"
  sleep 0.5
done
wait "$reader"
window_status=$?
[ "$window_status" -eq 1 ] || fail "the window in the X11 root ended with $window_status: $(cat "$inside/out")"
shot=$(find "$inside/shots" -name 'quire-demo-*.png' | head -n 1)
[ -n "$shot" ] || fail "the window in the X11 root wrote no screenshot: $(cat "$inside/out")"
cmp -s "$shot" "$host_dir/shots/section-1.png" ||
  fail "the window's screenshot of section 1 differs from the host's snapshot"
echo "a window in the X11 root: keys 1, F12 and Esc answered, status 1"
