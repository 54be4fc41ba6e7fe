#!/usr/bin/env bash
# run-in-root.sh ROOT [NAME=VALUE...] COMMAND [ARGUMENT...]
#
# Runs COMMAND inside the Debian root ROOT (made by make-minimal-root.sh)
# with only the given environment, as a program started there would run:
# its own /proc (mounted in a private namespace that ends with the command,
# so nothing stays mounted), its own process numbers, the host's network and
# so the host's X server. Prints what the command prints; its exit status is
# the command's.
#
# As a plain user the command runs as the root of a user namespace of its
# own (where chroot is allowed), and a root with no device files of its own
# (one made by a plain user) is lent the host's basic ones there.
set -euo pipefail
root=${1:?usage: run-in-root.sh ROOT [NAME=VALUE...] COMMAND [ARGUMENT...]}
shift
# chroot lives in /usr/sbin, off a plain user's PATH.
PATH=$PATH:/usr/sbin:/sbin
inside=(/usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@")
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --fork --pid --mount-proc="$root/proc" chroot "$root" "${inside[@]}"
fi
if ! why=$(unshare --map-root-user true 2>&1); then
  echo "run-in-root: running in a Debian root as $(id -un) needs a user namespace, which this" \
       "machine refused (${why:-unshare failed}); or run this as root" >&2
  exit 1
fi
exec unshare --map-root-user --fork --pid --mount --mount-proc="$root/proc" sh -c '
  root=$1
  shift
  for device in null zero full random urandom tty; do
    [ -c "$root/dev/$device" ] && continue
    [ -e "$root/dev/$device" ] || : > "$root/dev/$device"
    mount --bind "/dev/$device" "$root/dev/$device"
  done
  exec chroot "$root" "$@"' run-in-root "$root" "${inside[@]}"
