#!/usr/bin/env bash
# The Debian package: CPack builds it, lintian finds no error in it, and in
# a minimal Debian root that holds only its dependencies it installs with
# dpkg -i; there the installed quire-demo runs headless and shows the host's
# cover, quire-open shows the same, and quire-bind inspects the demo. The
# package is removed again, so the root stays as made.
# usage: deb_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
fail() { echo "FAILED: $*"; exit 1; }
# chroot and debootstrap live in /usr/sbin, off a plain user's PATH.
PATH=$PATH:/usr/sbin:/sbin
for tool in cpack lintian dpkg-deb unshare chroot; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done
work=$(mktemp -d)
inside=
trap 'rm -rf "$work" ${inside:+"$inside"}' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(find "$work/package" -maxdepth 1 -name 'quire_*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack made no package: $(cat "$work/cpack.log")"
echo "made $(basename "$deb")"

# lintian leaves a file of its own in its temporary folder: this test's.
TMPDIR="$work" lintian "$deb" > "$work/lintian.log" 2>&1
sed 's/^/lintian: /' "$work/lintian.log"
! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"

# The root: minimal Debian 12 with the package's dependencies.
mapfile -t dependencies < <(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//; s/ //g' |
  grep -v '^$')
root="$build/roots/package"
"$source/scripts/make-minimal-root.sh" "$root" "${dependencies[@]}" ||
  fail "the minimal root with ${dependencies[*]} could not be made"
in_root() { "$source/scripts/run-in-root.sh" "$root" "$@"; }

inside=$(mktemp -d "$root/tmp/quire-test-XXXXXX")
name=/tmp/$(basename "$inside")
cp "$deb" "$inside/quire.deb"
in_root dpkg -i "$name/quire.deb" > "$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
trap 'in_root dpkg --purge quire >/dev/null 2>&1; rm -rf "$work" "$inside"' EXIT
echo "installed with dpkg -i in the root"

printf 'snap %s/cover.png\nquit\n' "$work" > "$work/script"
QUIRE_VIDEO=headless QUIRE_SCRIPT="$work/script" "$build/quire-demo" > /dev/null
printf 'snap %s/cover.png\nquit\n' "$name" > "$inside/script"
for program in quire-demo "quire-open /usr/bin/quire-demo"; do
  rm -f "$inside/cover.png"
  # shellcheck disable=SC2086
  in_root QUIRE_VIDEO=headless QUIRE_SCRIPT="$name/script" $program > "$work/run.log" 2>&1
  status=$?
  [ "$status" -eq 1 ] || fail "$program in the root ended with $status: $(cat "$work/run.log")"
  cmp -s "$inside/cover.png" "$work/cover.png" || fail "$program in the root shows another cover"
  echo "$program in the root: status 1, the host's cover"
done
in_root quire-bind inspect /usr/bin/quire-demo > "$work/inspect.log" 2>&1 ||
  fail "quire-bind inspect in the root: $(cat "$work/inspect.log")"
echo "quire-bind inspect in the root: sound"
