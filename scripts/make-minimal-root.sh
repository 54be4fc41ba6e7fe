#!/usr/bin/env bash
# make-minimal-root.sh ROOT [PACKAGE...]
#
# Makes a minimal Debian root at ROOT once (debootstrap --variant=minbase
# from the Debian archive this machine's apt uses), with the PACKAGEs and
# what they need added. apt is left out, and with it the C++ runtime, so the
# root holds glibc and the essential tools, nothing of SDL2, libpng or
# libstdc++. A root made before with the same packages is kept as it is.
# Downloaded packages are cached beside ROOT, in debs/, for every root there.
# Needs root (or sudo).
set -euo pipefail

root=${1:?usage: make-minimal-root.sh ROOT [PACKAGE...]}
shift
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$(dirname "$root")"
root="$(cd "$(dirname "$root")" && pwd)/$(basename "$root")"
extra=$(IFS=,; echo "$*")
wanted="minbase without apt${extra:+, with $extra}"
made_mark="$root.made-with"
if [ -f "$made_mark" ] && [ "$(cat "$made_mark")" = "$wanted" ] && [ -x "$root/bin/sh" ]; then
  exit 0
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
command -v debootstrap >/dev/null || { echo "make-minimal-root: debootstrap is not installed" >&2; exit 1; }
mirror=$("$here/debian-sources.sh" mirror)
suite=$("$here/debian-sources.sh" suite)
cache="$(dirname "$root")/debs"
mkdir -p "$cache"

echo "make-minimal-root: making $root ($wanted) from $mirror $suite" >&2
started=$(date +%s)
"${sudo[@]}" rm -rf "$root" "$root.partial" "$made_mark"
# One debootstrap at a time shares the download cache.
if ! flock "$cache/.lock" "${sudo[@]}" debootstrap --variant=minbase --exclude=apt \
       ${extra:+--include="$extra"} --cache-dir="$cache" \
       "$suite" "$root.partial" "$mirror" > "$root.log" 2>&1; then
  tail -n 20 "$root.log" >&2
  echo "make-minimal-root: debootstrap failed (is Debian's archive reachable?); the log is $root.log" >&2
  exit 1
fi
"${sudo[@]}" mv "$root.partial" "$root"
echo "$wanted" > "$made_mark"
echo "make-minimal-root: made $root in $(($(date +%s) - started)) s" >&2
