/*
 * Turns a bitmap font's column strips into packed rows once, at load, so that measuring and
 * drawing text later need only those rows and a table indexed by byte. Loading fills one shared
 * row buffer, finds each glyph's ink box and builds the table in machine.raster_font. The loaded
 * flag tells the width and draw functions whether that state may be used. Drawing takes colour,
 * position and clip from graphics, plots the set pixels, advances graphics.x and tells the host
 * that the picture changed.
 */
#include "platform/font_raster.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "platform/font_code_table.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/text_layer.h"
#include "platform/video.h"

namespace {

using Glyph = RasterGlyph;

constexpr RasterFont& current = machine.raster_font;
// The current font's glyph rows, which mean nothing without it.
uint8_t rows[kFntMaxGlyphBytes];

// Draws one glyph's pixel rows first_row..last_row at (x, y).
void draw_glyph(const Glyph& g, int x, int y, int first_row, int last_row, int colour) {
  const uint8_t* row = rows + g.rows_at + static_cast<size_t>(first_row) * g.row_bytes;
  for (int r = first_row; r <= last_row; ++r, row += g.row_bytes) {
    for (int b = 0; b < g.row_bytes; ++b) {
      unsigned bits = row[b];
      while (bits) {
        // Visits only the set bits, from the left: for 0x50, bit is 1, then 3, and then the loop
        // ends. The cast makes countl_zero count within 8 bits.
        const int bit = std::countl_zero(static_cast<uint8_t>(bits));
        plot_clipped(x + b * 8 + bit, y + r, colour);
        bits &= ~(0x80u >> bit);
      }
    }
  }
}

// The box of the glyph's set pixels, from its rows.
void find_ink(Glyph& g, int height) {
  const uint8_t* row = rows + g.rows_at;
  for (int r = 0; r < height; ++r, row += g.row_bytes) {
    for (int b = 0; b < g.row_bytes; ++b) {
      if (!row[b]) continue;
      const int left = b * 8 + std::countl_zero(row[b]);
      const int right = b * 8 + 7 - std::countr_zero(row[b]);
      // Right below left marks an empty box, which the first byte with ink seeds. Rows run
      // downwards, so the top is then final and the bottom follows the latest row with ink.
      if (g.ink_right < g.ink_left) {
        g.ink_left = static_cast<int16_t>(left), g.ink_right = static_cast<int16_t>(right);
        g.ink_top = static_cast<int16_t>(r);
      }
      g.ink_left = std::min<int16_t>(g.ink_left, static_cast<int16_t>(left));
      g.ink_right = std::max<int16_t>(g.ink_right, static_cast<int16_t>(right));
      g.ink_bottom = static_cast<int16_t>(r);
    }
  }
}

}  // namespace

GlyphExtent raster_glyph_extent(uint8_t code) {
  const Glyph& g = current.by_code[code];
  return {g.width, g.ink_left, g.ink_top, g.ink_right, g.ink_bottom};
}

void raster_font_load(const uint8_t* fnt, const FntFont& header) {
  // Stays false until rows and table are both rebuilt, since the new rows overwrite those the old
  // table points into.
  current.loaded = false;
  current.header = header;
  const int h = header.pixel_height;
  uint32_t at = 0;
  Glyph glyphs[256];
  for (int i = 0; i < header.glyph_count(); ++i) {
    const FntGlyph source = fnt_glyph(fnt, header, i);
    Glyph& g = glyphs[i];
    g.width = source.width;
    g.row_bytes = static_cast<uint16_t>((source.width + 7) / 8);
    g.rows_at = at;
    // The last strip keeps only the pixels inside the width.
    const int spare_bits = g.row_bytes * 8 - g.width;
    // For width 10, row_bytes is 2 and spare_bits 6, so the mask is 0xC0 and two pixels of the
    // last strip survive.
    const uint8_t last_mask = static_cast<uint8_t>(0xFF << spare_bits);
    for (int strip = 0; strip < g.row_bytes; ++strip) {
      const uint8_t* column = fnt + source.offset + static_cast<size_t>(strip) * h;
      const uint8_t mask = strip == g.row_bytes - 1 ? last_mask : 0xFF;
      // Transposes strips to rows: with h 16 and 2-byte rows, byte 3 of strip 1 comes from source
      // offset 19 and lands at at + 7.
      for (int r = 0; r < h; ++r) rows[at + static_cast<size_t>(r) * g.row_bytes + strip] = column[r] & mask;
    }
    find_ink(g, h);
    // Cannot run past the buffer, because fnt_read_header rejects fonts whose rows total more than
    // kFntMaxGlyphBytes.
    at += static_cast<uint32_t>(g.row_bytes) * h;
  }
  fill_code_table(header, glyphs, current.by_code);
  current.loaded = true;
}

void raster_font_clear() { current.loaded = false; }

const FntFont* raster_font_header() { return current.loaded ? &current.header : nullptr; }

int raster_font_width(const char* text) {
  if (!current.loaded || !text) return 0;
  long long width = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    width += current.by_code[*p].width;
  return static_cast<int>(std::min<long long>(width, INT_MAX));
}

void raster_font_byte_widths(uint32_t* widths) {
  for (int c = 0; c < 256; ++c) widths[c] = current.loaded ? current.by_code[c].width : 0;
}

void raster_font_draw(const char* text) {
  if (!current.loaded || !text || !*text) return;
  const int h = current.header.pixel_height;
  const int colour = graphics.colour;
  const int y = graphics.y;
  // Rows and columns of the cell that the clip rectangle lets through, in
  // viewport coordinates; glyphs outside them are only measured.
  const int first_row = std::max(0, graphics.clip_y1 - graphics.top - y);
  // Clip edges are inclusive: with h 16, y 95 and clip rows 100 to 200 in viewport coordinates,
  // rows 5 to 15 are drawn.
  const int last_row = std::min(h - 1, graphics.clip_y2 - graphics.top - y);
  const int clip_left = graphics.clip_x1 - graphics.left;
  const int clip_right = graphics.clip_x2 - graphics.left;
  long long x = graphics.x;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const Glyph& g = current.by_code[*p];
    if (first_row <= last_row && x <= clip_right && x + g.width > clip_left)
      draw_glyph(g, static_cast<int>(x), y, first_row, last_row, colour);
    x += g.width;
  }
  // Positions are 16-bit words, as move_to keeps them.
  graphics.x = static_cast<int16_t>(x);
  ++video.generation;
  host().video_changed();
}
