#include "screens/glyphs.h"

#include "platform/graphics.h"

namespace {

// One character per pixel, row by row; "0".."f" are colours, "X" leaves the
// pixel. The four glyphs of 128 pixels follow each other in Glyph order.
constexpr char kGlyphArt[] =
    // section tab, left end (8 x 16)
    "00ffffff"
    "X00fffff"
    "XX00ffff"
    "XX00ffff"
    "XX00ffff"
    "XXX00fff"
    "XXX00fff"
    "XXX00fff"
    "XXX00fff"
    "XXX00fff"
    "XXX00fff"
    "XXX00fff"
    "XXXX00ff"
    "XXXX000f"
    "XXXXX000"
    "XXXXXXX0"
    // section tab, right end (8 x 16)
    "ffffff00"
    "fffff00X"
    "ffff00XX"
    "ffff00XX"
    "ffff00XX"
    "fff00XXX"
    "fff00XXX"
    "fff00XXX"
    "fff00XXX"
    "fff00XXX"
    "fff00XXX"
    "fff00XXX"
    "ff00XXXX"
    "f000XXXX"
    "000XXXXX"
    "0XXXXXXX"
    // page tab, top end (16 x 8)
    "00XXXXXXXXXXXXXX"
    "f00XXXXXXXXXXXXX"
    "f000XXXXXXXXXXXX"
    "ff0000000000XXXX"
    "ffff0000000000XX"
    "ffffffffffff000X"
    "fffffffffffff00X"
    "ffffffffffffff00"
    // page tab, bottom end (16 x 8)
    "ffffffffffffff00"
    "fffffffffffff00X"
    "ffffffffffff000X"
    "ffff0000000000XX"
    "ff0000000000XXXX"
    "f000XXXXXXXXXXXX"
    "f00XXXXXXXXXXXXX"
    "00XXXXXXXXXXXXXX";

constexpr int kGlyphPixels = 128;
static_assert(sizeof kGlyphArt - 1 == 4 * kGlyphPixels);

constexpr int16_t kTransparent = 16;

}  // namespace

int16_t glyph_colour(char c) {
  if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<int16_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int16_t>(c - 'a' + 10);
  return kTransparent;
}

void draw_glyph(Glyph glyph, int16_t x, int16_t y) {
  const int width = glyph == kGlyphSectionLeft || glyph == kGlyphSectionRight ? 8 : 16;
  const char* art = kGlyphArt + kGlyphPixels * glyph;
  for (int i = 0; i < kGlyphPixels; ++i) {
    const int16_t colour = glyph_colour(art[i]);
    if (colour >= kTransparent) continue;
    set_color(colour);
    set_pixel(x + i % width, y + i / width);
  }
}
