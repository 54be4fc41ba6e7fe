/*
 * Replays a stroke font as line segments, from pen positions that are decoded and scaled once, at
 * load. Loading runs each glyph's steps through FntStrokeReader into one shared point array,
 * records the box its lines cover, and builds the byte table in machine.vector_font. A change of
 * size therefore needs a new load, while drawing only adds the text position to stored points. The
 * loaded flag guards the header, metrics, width and draw functions. Drawing uses the boxes to skip
 * glyphs outside the clip, then advances graphics.x and notifies the host.
 */
#include "platform/font_vector.h"

#include <algorithm>
#include <climits>

#include "platform/fnt_strokes.h"
#include "platform/font_code_table.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace {

// Where the pen goes next, relative to the cell's top-left corner, and
// whether it draws on its way there.
struct PenPoint {
  int16_t x = 0, y = 0;
  bool draws = false;
};

using Glyph = VectorGlyph;

constexpr VectorFont& current = machine.vector_font;
// The current font's pen positions, which mean nothing without it.
PenPoint points[kFntMaxStrokeSteps];

void take_into_box(Glyph& g, int x, int y) {
  // Right below left means that no line has been taken in yet, so the first point becomes the
  // whole box.
  if (g.right < g.left) {
    g.left = g.right = x, g.top = g.bottom = y;
    return;
  }
  g.left = std::min(g.left, x), g.right = std::max(g.right, x);
  g.top = std::min(g.top, y), g.bottom = std::max(g.bottom, y);
}

// Decodes one glyph's steps into points[at..], scaled.
Glyph load_glyph(const uint8_t* fnt, const FntFont& header, int index, const VectorScale& scale,
                 uint32_t at) {
  const FntVectorGlyph source = fnt_vector_glyph(fnt, header, index);
  Glyph g;
  g.width = scale.x(source.width);
  g.first_point = at;
  FntStrokeReader reader(fnt + source.offset, source.length, header.coordinate_bytes);
  FntStrokeStep step;
  // Design coordinates: at most 2^15 steps of at most 2^15 each.
  long design_x = 0, design_y = 0;
  int x = 0, y = 0;
  while (reader.next(&step)) {
    design_x += step.dx, design_y += step.dy;
    const int from_x = x, from_y = y;
    // Scales the running sum instead of each step, so rounding errors do not pile up. At half
    // size, three steps of 1 end at 1.5, rounded to 2; scaled one by one they would end at 3.
    x = scale.x(static_cast<int>(design_x));
    y = scale.y(static_cast<int>(design_y));
    // Each step, pen-up or not, takes one point. The array suffices because fnt_read_header limits
    // the steps of all glyphs to kFntMaxStrokeSteps.
    PenPoint& p = points[at + g.point_count++];
    p.x = static_cast<int16_t>(x), p.y = static_cast<int16_t>(y);
    p.draws = !step.pen_up;
    // A line covers both its ends, so its start is taken in too; pen-up moves leave no ink and do
    // not widen the box.
    if (p.draws) take_into_box(g, from_x, from_y), take_into_box(g, x, y);
  }
  return g;
}

void draw_glyph(const Glyph& g, int x, int y, int colour) {
  int pen_x = x, pen_y = y;
  for (uint32_t i = 0; i < g.point_count; ++i) {
    const PenPoint& p = points[g.first_point + i];
    if (p.draws) line_clipped(pen_x, pen_y, x + p.x, y + p.y, colour);
    // The pen moves after pen-up points as well, since the next line starts there.
    pen_x = x + p.x, pen_y = y + p.y;
  }
}

}  // namespace

void vector_font_load(const uint8_t* fnt, const FntFont& header, const VectorScale& scale) {
  current.loaded = false;
  // The stored header keeps the design values; the scaled sizes go into metrics.
  current.header = header;
  VectorMetrics& m = current.metrics;
  m.ascent = scale.y(header.ascent);
  m.pixel_height = scale.y(header.pixel_height);
  m.pixel_width = scale.x(header.pixel_width);
  m.average_width = scale.x(header.average_width);

  Glyph glyphs[256];
  uint32_t at = 0;
  for (int i = 0; i < header.glyph_count(); ++i) {
    glyphs[i] = load_glyph(fnt, header, i, scale, at);
    at += glyphs[i].point_count;
  }
  fill_code_table(header, glyphs, current.by_code);
  current.loaded = true;
}

void vector_font_clear() { current.loaded = false; }

const FntFont* vector_font_header() { return current.loaded ? &current.header : nullptr; }

const VectorMetrics* vector_font_metrics() { return current.loaded ? &current.metrics : nullptr; }

int vector_font_width(const char* text) {
  if (!current.loaded || !text) return 0;
  long long width = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    width += current.by_code[*p].width;
  return static_cast<int>(std::clamp<long long>(width, 0, INT_MAX));
}

GlyphExtent vector_glyph_extent(uint8_t code) {
  const Glyph& g = current.by_code[code];
  return {g.width, g.left, g.top, g.right, g.bottom};
}

void vector_font_draw(const char* text) {
  if (!current.loaded || !text || !*text) return;
  const int colour = graphics.colour;
  const int y = graphics.y;
  // The clip rectangle in viewport coordinates: glyphs whose lines all lie
  // outside it are only measured.
  const int clip_left = graphics.clip_x1 - graphics.left;
  const int clip_right = graphics.clip_x2 - graphics.left;
  const int clip_top = graphics.clip_y1 - graphics.top;
  const int clip_bottom = graphics.clip_y2 - graphics.top;
  long long x = graphics.x;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const Glyph& g = current.by_code[*p];
    // Tests the box and not the advance, as strokes may reach outside the cell: at x 100, a box
    // from -2 to 9 covers 98 to 109. Glyphs without lines have an empty box and only advance x.
    if (g.left <= g.right && x + g.left <= clip_right && x + g.right >= clip_left &&
        y + g.top <= clip_bottom && y + g.bottom >= clip_top)
      draw_glyph(g, static_cast<int>(x), y, colour);
    x += g.width;
  }
  // Positions are 16-bit words, as move_to keeps them.
  graphics.x = static_cast<int16_t>(x);
  ++video.generation;
  host().video_changed();
}
