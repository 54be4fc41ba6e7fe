#!/usr/bin/env bash
# Debian's package sources as this machine's apt reaches them, read from apt's
# own configuration (never changed here), for the scripts that fetch source
# packages or make a minimal root.
#
#   debian-sources.sh lines    "URI SUITE COMPONENT", one a line
#   debian-sources.sh mirror   the URI of the main archive (the suite without
#                              a "-updates" or "-security" part)
#   debian-sources.sh suite    that main suite (bookworm on Debian 12)
set -euo pipefail

lines() {
  apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' \
    'Origin: Debian' 'Identifier: Packages' | sort -u
}

main_archive() {
  lines | awk '$2 !~ /-(updates|security|backports)$/ { print; exit }'
}

found=$(lines)
if [ -z "$found" ]; then
  echo "debian-sources: apt reaches no Debian archive on this machine" >&2
  exit 1
fi
case "${1:-}" in
  lines) echo "$found" ;;
  mirror) main_archive | awk '{ print $1 }' ;;
  suite) main_archive | awk '{ print $2 }' ;;
  *) echo "usage: debian-sources.sh lines|mirror|suite" >&2; exit 2 ;;
esac
