#!/bin/sh
# scripts/install-deps.sh run by a user who is not root, on a PATH with no
# sudo on it: it names the missing packages and the one command to run as
# root, and ends with status 1 (not 127, "command not found"); with
# nothing missing it does nothing. As root the case runs as the user
# nobody. Then scripts/run-reader.sh with the real reader: the reader's
# normal end (status 1) is 0, its failure (2) and the host's (3) pass on;
# without a display it runs headless.
set -u
scripts=$1
quire=$2
bind=$3
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
chmod 755 "$dir"

# A PATH of the tools the script uses, and no sudo among them; the script
# copied where the user nobody can read it, wherever the checkout lies.
cp "$scripts/install-deps.sh" "$dir/install-deps.sh"
mkdir "$dir/bin"
for tool in bash env id dpkg-query grep; do
  ln -s "$(command -v "$tool")" "$dir/bin/$tool"
done
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups env PATH="$dir/bin" HOME="$dir" "$@"
  else
    env PATH="$dir/bin" "$@"
  fi
}

as_user bash "$dir/install-deps.sh" quire-test-no-such-package bash >"$dir/out" 2>"$dir/err"
status=$?
[ "$status" -eq 1 ] || fail "install-deps without sudo: status $status, want 1"
grep -qx "  apt-get install -y --no-install-recommends quire-test-no-such-package" "$dir/err" ||
  fail "install-deps without sudo: no command to run as root"
grep -q "needs root (there is no sudo)" "$dir/err" || fail "install-deps without sudo: no reason"
[ ! -s "$dir/out" ] || fail "install-deps without sudo printed on standard output"
if [ "$failures" -ne 0 ]; then cat "$dir/out" "$dir/err"; fi

as_user bash "$dir/install-deps.sh" bash >"$dir/out" 2>&1
status=$?
[ "$status" -eq 0 ] && [ ! -s "$dir/out" ] ||
  fail "install-deps with nothing missing: status $status, output: $(cat "$dir/out")"

# The wrapper: a build folder with the demo issue in it, one with only the
# bare reader.
mkdir "$dir/with-demo" "$dir/bare"
cat >"$dir/issue.toml" <<'MANIFEST'
[[sections]]
label = "0=ONE"
[[sections.pages]]
items = [{ kind = "none", x = 10, y = 10, width = 40, height = 30 }]
MANIFEST
"$bind" build "$dir/issue.toml" -o "$dir/with-demo/quire-demo" --reader "$quire" 2>/dev/null ||
  fail "quire-bind build"
ln -s "$quire" "$dir/bare/quire"
echo "key esc" >"$dir/esc.txt"

check_run() {
  want=$1
  folder=$2
  shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" "$scripts/run-reader.sh" "$folder" >"$dir/out" 2>&1
  status=$?
  if [ "$status" -ne "$want" ]; then
    fail "run-reader $folder $*: status $status, want $want"
    cat "$dir/out"
  fi
}
check_run 0 "$dir/with-demo" QUIRE_VIDEO=headless QUIRE_SCRIPT="$dir/esc.txt"
# No display and no choice: headless to the first screen, saved beside it.
check_run 0 "$dir/with-demo" QUIRE_VIDEO=
grep -q "No display here" "$dir/out" || fail "run-reader without a display: $(cat "$dir/out")"
[ -s "$dir/with-demo/quire-demo-first-screen.png" ] ||
  fail "run-reader without a display saved no first screen"
check_run 2 "$dir/bare" QUIRE_VIDEO=headless
check_run 3 "$dir/with-demo" QUIRE_VIDEO=nothing
check_run 3 "$dir/with-demo" QUIRE_VIDEO=window SDL_VIDEODRIVER=

[ "$failures" -eq 0 ] && echo "scripts: all cases passed"
[ "$failures" -eq 0 ]
