#!/usr/bin/env bash
# gif_fuzz takes its first byte as the placement of the picture, so plain
# GIFs make poor seeds (each would lose its "G"). Copies every .gif under SRC
# into DST with a placement byte in front, the eight placements in turn:
#
#   fuzz/prefix-seeds.sh ../shared/testdata/gif build-fuzz/gif-seeds
set -eu
src=${1:?usage: prefix-seeds.sh SRC DST}
dst=${2:?usage: prefix-seeds.sh SRC DST}
mkdir -p "$dst"
n=0
while IFS= read -r -d '' gif; do
  { printf "\\$(printf '%03o' $((n % 8)))"; cat "$gif"; } > "$dst/seed-$n"
  n=$((n + 1))
done < <(find "$src" -name '*.gif' -type f -print0 | sort -z)
echo "$n seeds in $dst"
