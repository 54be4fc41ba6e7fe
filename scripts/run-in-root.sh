#!/usr/bin/env bash
# run-in-root.sh ROOT [NAME=VALUE...] COMMAND [ARGUMENT...]
#
# Runs COMMAND inside the Debian root ROOT (made by make-minimal-root.sh)
# with only the given environment, as a program started there would run:
# its own /proc (mounted in a private namespace that ends with the command,
# so nothing stays mounted), its own process numbers, the host's network and
# so the host's X server. Prints what the command prints; its exit status is
# the command's. Needs root (or sudo).
set -euo pipefail
root=${1:?usage: run-in-root.sh ROOT [NAME=VALUE...] COMMAND [ARGUMENT...]}
shift
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
exec "${sudo[@]}" unshare --fork --pid --mount-proc="$root/proc" \
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"
