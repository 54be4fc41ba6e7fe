#!/usr/bin/env bash
# Runs every benchmark binary of a build folder and prints its figures, then
# the targets they are held to, gathered from every benchmark's "target |"
# lines. The GIF corpus of real pictures is made first, into the build folder.
set -euo pipefail
build=${1:-build}
scripts=$(dirname "$0")
corpus=$build/bench/pictures/corpus
if [ -x "$build/quire-bind" ] && [ -d "$build/bench/pictures" ]; then
  "$scripts/install-deps.sh" bench
  "$scripts/make-gif-corpus.sh" "$build" "$corpus"
fi
found=0
targets=$(mktemp)
trap 'rm -f "$targets"' EXIT
for b in $(find "$build/bench" -type f -executable -name '*_bench' 2>/dev/null | sort); do
  found=1
  echo "== $b"
  "$b" | tee -a "$targets"
done
[ $found -eq 1 ] || { echo "no benchmarks built"; exit 0; }
echo
echo "== targets ($(date -u +%Y-%m-%d), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
grep '^target |' "$targets" | sed 's/^target | //' || echo "no targets reported"
