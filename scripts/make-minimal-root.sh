#!/usr/bin/env bash
# make-minimal-root.sh ROOT [PACKAGE...]
#
# Makes a minimal Debian root at ROOT once (debootstrap --variant=minbase
# from the Debian archive this machine's apt uses), with the PACKAGEs and
# what they need added. apt is left out, and with it the C++ runtime, so the
# root holds glibc and the essential tools, nothing of SDL2, libpng or
# libstdc++. A root made before with the same packages is kept as it is.
# Downloaded packages are cached beside ROOT, in debs/, for every root there.
#
# As root, debootstrap runs as it is. As a plain user it runs as the root of
# a user namespace of its own, with the user's subordinate ids (uidmap
# installed, lines for the user in /etc/subuid and /etc/subgid, as adduser
# writes them), where it cannot make device files: the root then has none,
# and run-in-root.sh lends it the host's.
set -euo pipefail

root=${1:?usage: make-minimal-root.sh ROOT [PACKAGE...]}
shift
here=$(cd "$(dirname "$0")" && pwd)
# debootstrap lives in /usr/sbin, off a plain user's PATH.
PATH=$PATH:/usr/sbin:/sbin
mkdir -p "$(dirname "$root")"
root="$(cd "$(dirname "$root")" && pwd)/$(basename "$root")"
extra=$(IFS=,; echo "$*")
wanted="minbase without apt${extra:+, with $extra}"
made_mark="$root.made-with"
if [ -f "$made_mark" ] && [ "$(cat "$made_mark")" = "$wanted" ] && [ -x "$root/bin/sh" ]; then
  exit 0
fi

command -v debootstrap >/dev/null || { echo "make-minimal-root: debootstrap is not installed" >&2; exit 1; }
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  # debootstrap takes an LXC container's way where it cannot make devices.
  as_root=(unshare --map-root-user --map-auto --mount --pid --fork env container=lxc)
  if ! why=$("${as_root[@]}" true 2>&1); then
    echo "make-minimal-root: a Debian root made as $(id -un) needs a user namespace with" \
         "$(id -un)'s subordinate ids (uidmap installed, $(id -un) in /etc/subuid and /etc/subgid)," \
         "which this machine refused (${why:-unshare failed}); or run this as root" >&2
    exit 1
  fi
fi
mirror=$("$here/debian-sources.sh" mirror)
suite=$("$here/debian-sources.sh" suite)
cache="$(dirname "$root")/debs"
mkdir -p "$cache"

echo "make-minimal-root: making $root ($wanted) from $mirror $suite" >&2
started=$(date +%s)
rm -rf "$root" "$root.partial" "$made_mark"
# One debootstrap at a time shares the download cache.
if ! flock "$cache/.lock" "${as_root[@]}" debootstrap --variant=minbase --exclude=apt \
       ${extra:+--include="$extra"} --cache-dir="$cache" \
       "$suite" "$root.partial" "$mirror" > "$root.log" 2>&1; then
  tail -n 20 "$root.log" >&2
  echo "make-minimal-root: debootstrap failed (its last lines are above); the log is $root.log" >&2
  exit 1
fi
mv "$root.partial" "$root"
echo "$wanted" > "$made_mark"
echo "make-minimal-root: made $root in $(($(date +%s) - started)) s" >&2
