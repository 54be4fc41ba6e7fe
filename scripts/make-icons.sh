#!/bin/sh
# Draws the PNG sizes of quire's icon from its SVG source (needs
# rsvg-convert, Debian's librsvg2-bin). The PNGs are kept in the checkout,
# so only a changed icon needs this.
set -eu
cd "$(dirname "$0")/../data/icons"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" quire.svg -o "quire-$size.png"
done
