#!/usr/bin/env bash
# Makes the GIF corpus the decoding benchmarks run on, from real pictures:
# the sample photographs of python3-skimage reduced by ImageMagick, the
# reader's own screenshots, one flat colour, and the photos and page
# pictures that quire-bind makes from the same photographs with each of its
# dithers. Usage: make-gif-corpus.sh BUILD_DIR OUT_DIR. Prints nothing but
# errors; OUT_DIR is made afresh.
set -euo pipefail
build=$1
out=$2
samples=/usr/lib/python3/dist-packages/skimage/data
screenshots=$(cd "$(dirname "$0")/../docs/screenshots" && pwd)
if ! [ -d "$samples" ] || ! command -v convert > /dev/null; then
  echo "make-gif-corpus: python3-skimage's sample images and ImageMagick are needed" >&2
  exit 1
fi

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 256-colour photographs at the sizes a reader meets: the photo screen, a
# large page, and a picture far beyond any screen.
convert "$samples/coffee.png" -resize '320x200!' -colors 256 "$out/photo-coffee-320x200.gif"
convert "$samples/chelsea.png" -resize '320x200!' -colors 256 "$out/photo-chelsea-320x200.gif"
convert "$samples/astronaut.png" -resize '640x400!' -colors 256 "$out/photo-astronaut-640x400.gif"
convert "$samples/motorcycle_left.png" -resize '640x400!' -colors 256 "$out/photo-motorcycle-640x400.gif"
convert "$samples/hubble_deep_field.jpg" -resize '4000x3000!' -colors 256 "$out/photo-hubble-4000x3000.gif"
# 16 colours, error diffusion.
convert "$samples/coffee.png" -resize '640x400!' -dither FloydSteinberg -colors 16 "$out/dither16-coffee-640x400.gif"
convert "$samples/astronaut.png" -resize '640x400!' -dither FloydSteinberg -colors 16 "$out/dither16-astronaut-640x400.gif"
# Flat 16-colour screens: the reader's own pages.
convert "$screenshots/demo-cover.png" "$out/screen-cover-640x480.gif"
convert "$screenshots/demo-fonts.png" "$out/screen-fonts-640x480.gif"
# One colour.
convert -size 640x480 'xc:#0000a8' -colors 16 "$out/flat-640x480.gif"

# What quire-bind makes: a photo of the full screen and a picture filling
# the content area of a page (622x462), with each dither.
cp "$samples/coffee.png" "$work/photo.png"
cp "$samples/astronaut.png" "$work/page.png"
{
  echo '[[fonts]]'
  echo 'file = "/usr/share/wine/fonts/sserife.fon"'
  echo 'options = "t'"'"'MS Sans Serif'"'"' h13"'
  echo '[[sections]]'
  echo 'label = "0=CORPUS"'
  echo 'rect = [0, 0, 622, 462]'
  echo '[[sections.pages]]'
  echo 'rect = [0, 0, 622, 462]'
  echo 'items = ['
  for dither in none ordered diffusion; do
    echo "  { kind = \"void\", file = \"photo.png\", x = 0, y = 0, width = 10, height = 10, dither = \"$dither\" },"
    echo "  { kind = \"image\", file = \"page.png\", x = 0, y = 0, width = 622, height = 462, dither = \"$dither\" },"
  done
  echo ']'
} > "$work/issue.toml"
"$build/quire-bind" build "$work/issue.toml" -o "$work/bound" --reader "$build/quire" > /dev/null
"$build/quire-bind" unbind "$work/bound" -o "$work/unbound" > /dev/null
# unbind names the objects in the order the manifest gives them.
gifs=()
while IFS= read -r f; do gifs+=("$f"); done < <(grep -o '"[^"]*\.gif"' "$work/unbound/issue.toml" | tr -d '"')
if [ ${#gifs[@]} -ne 6 ]; then
  echo "make-gif-corpus: expected 6 pictures from quire-bind, found ${#gifs[@]}" >&2
  exit 1
fi
i=0
for dither in none ordered diffusion; do
  cp "$work/unbound/${gifs[$i]}" "$out/bind-photo-$dither.gif"
  cp "$work/unbound/${gifs[$((i + 1))]}" "$out/bind-page-$dither.gif"
  i=$((i + 2))
done
