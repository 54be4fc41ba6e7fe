#include "platform/graphics.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/host.h"
#include "platform/text_layer.h"
#include "platform/video.h"

namespace {

// Coordinates are 16-bit words, as the reader computes them.
int word(int v) { return static_cast<int16_t>(v); }

uint8_t pixel_value(int colour) {
  return static_cast<uint8_t>(video.mode == kMode640x480 ? colour & 0x0F : colour & 0xFF);
}

void changed() {
  ++video.generation;
  host().video_changed();
}

// Set pixels and rows report to the host in batches: a photo sets 64000
// pixels, a page picture some 900 rows, and a window reads its clock for
// each report.
void pixels_changed(unsigned count) {
  ++video.generation;
  video.unreported_pixels += count;
  if (video.unreported_pixels >= 1024) {
    video.unreported_pixels = 0;
    host().video_changed();
  }
}

// A plane byte spread to eight pixel bytes of 0 or 1, leftmost pixel (bit 7)
// in the first byte in memory, so four planes combine into eight pixels with
// three shifts and ors.
struct PlaneSpread {
  uint64_t pixels[256] = {};
  constexpr PlaneSpread() {
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i)) pixels[b] |= uint64_t{1} << (8 * i);
  }
};
constexpr PlaneSpread kPlaneSpread;
static_assert(std::endian::native == std::endian::little, "eight pixels are stored low byte first");

// Decodes pixels first..last of one planar row into out (out[0] for pixel
// first): a picture may start left of the screen, so the row's own start
// need not lie in video memory.
void decode_planar_row(const uint8_t* planes, int plane_bytes, int first, int last, uint8_t* out) {
  const uint8_t* p0 = planes;
  const uint8_t* p1 = planes + plane_bytes;
  const uint8_t* p2 = planes + 2 * plane_bytes;
  const uint8_t* p3 = planes + 3 * plane_bytes;
  int i = first;
  for (; i <= last && (i & 7) != 0; ++i) {
    const int byte = i >> 3, bit = 7 - (i & 7);
    out[i - first] = static_cast<uint8_t>(
        ((p0[byte] >> bit) & 1) | ((p1[byte] >> bit) & 1) << 1 | ((p2[byte] >> bit) & 1) << 2 |
        ((p3[byte] >> bit) & 1) << 3);
  }
  for (; i + 7 <= last; i += 8) {
    const int byte = i >> 3;
    const uint64_t eight = kPlaneSpread.pixels[p0[byte]] | kPlaneSpread.pixels[p1[byte]] << 1 |
                           kPlaneSpread.pixels[p2[byte]] << 2 | kPlaneSpread.pixels[p3[byte]] << 3;
    std::memcpy(out + (i - first), &eight, 8);
  }
  for (; i <= last; ++i) {
    const int byte = i >> 3, bit = 7 - (i & 7);
    out[i - first] = static_cast<uint8_t>(
        ((p0[byte] >> bit) & 1) | ((p1[byte] >> bit) & 1) << 1 | ((p2[byte] >> bit) & 1) << 2 |
        ((p3[byte] >> bit) & 1) << 3);
  }
}

// Fills screen rows y1..y2, columns x1..x2 (screen coordinates), clipped.
void fill_screen(int x1, int y1, int x2, int y2, uint8_t value) {
  x1 = std::max(x1, graphics.clip_x1);
  y1 = std::max(y1, graphics.clip_y1);
  x2 = std::min(x2, graphics.clip_x2);
  y2 = std::min(y2, graphics.clip_y2);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y)
    std::memset(&video.pixels[y * video.width + x1], value, static_cast<size_t>(x2 - x1 + 1));
  text_layer_cover(x1, y1, x2, y2);
}

// A horizontal or vertical line (viewport coordinates) covers text under
// it as a fill one pixel wide would; a text's own strokes do not.
void cover_straight_line(int x0, int y0, int x1, int y1) {
  if (x0 != x1 && y0 != y1) return;
  const int sx1 = std::max(graphics.left + std::min(x0, x1), graphics.clip_x1);
  const int sx2 = std::min(graphics.left + std::max(x0, x1), graphics.clip_x2);
  const int sy1 = std::max(graphics.top + std::min(y0, y1), graphics.clip_y1);
  const int sy2 = std::min(graphics.top + std::max(y0, y1), graphics.clip_y2);
  if (sx1 <= sx2 && sy1 <= sy2) text_layer_cover(sx1, sy1, sx2, sy2);
}

}  // namespace

void graphics_reset() {
  graphics = GraphicsState{};
  graphics.clip_x2 = video.width - 1;
  graphics.clip_y2 = video.height - 1;
}

void line_clipped(int x0, int y0, int x1, int y1, int colour) {
  // A line lies inside the rectangle its ends span: one wholly outside the
  // clip rectangle sets no pixel, however long it is.
  if (graphics.left + std::max(x0, x1) < graphics.clip_x1 ||
      graphics.left + std::min(x0, x1) > graphics.clip_x2 ||
      graphics.top + std::max(y0, y1) < graphics.clip_y1 ||
      graphics.top + std::min(y0, y1) > graphics.clip_y2)
    return;
  // Bresenham, both ends included; every point clipped on its own.
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot_clipped(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

void plot_clipped(int x, int y, int colour) {
  int sx = graphics.left + x, sy = graphics.top + y;
  if (sx < graphics.clip_x1 || sx > graphics.clip_x2 || sy < graphics.clip_y1 ||
      sy > graphics.clip_y2)
    return;
  video.pixels[sy * video.width + sx] = pixel_value(colour);
}

void set_video_mode(int mode) {
  if (load_video_mode(mode)) graphics_reset();
}

void set_color(int colour) { graphics.colour = colour; }

void move_to(int x, int y) {
  graphics.x = word(x);
  graphics.y = word(y);
}

void line_to(int x, int y) {
  x = word(x), y = word(y);
  line_clipped(graphics.x, graphics.y, x, y, graphics.colour);
  cover_straight_line(graphics.x, graphics.y, x, y);
  graphics.x = x, graphics.y = y;
  changed();
}

void set_pixel(int x, int y) {
  plot_clipped(word(x), word(y), graphics.colour);
  pixels_changed(1);
}

void draw_rectangle(int control, int x1, int y1, int x2, int y2) {
  x1 = word(x1), y1 = word(y1), x2 = word(x2), y2 = word(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (control == kRectFill) {
    fill_screen(graphics.left + x1, graphics.top + y1, graphics.left + x2, graphics.top + y2,
                pixel_value(graphics.colour));
  } else if (control == kRectOutline) {
    line_clipped(x1, y1, x2, y1, graphics.colour);
    line_clipped(x1, y2, x2, y2, graphics.colour);
    line_clipped(x1, y1, x1, y2, graphics.colour);
    line_clipped(x2, y1, x2, y2, graphics.colour);
    cover_straight_line(x1, y1, x2, y1);
    cover_straight_line(x1, y2, x2, y2);
    cover_straight_line(x1, y1, x1, y2);
    cover_straight_line(x2, y1, x2, y2);
  } else {
    return;
  }
  changed();
}

void put_image(int x, int y, const uint8_t* image, int action) {
  if (action != kPutCopy || video.width == 0) return;
  int n = image[0] | image[1] << 8;
  int rows = image[2] | image[3] << 8;
  if (n < 1 || n > 16384 || rows < 1) return;
  x = word(x), y = word(y);
  const uint8_t* data = image + 4;
  const bool planar = video.mode == kMode640x480;
  const int plane_bytes = (n + 7) / 8;
  const int row_bytes = planar ? 4 * plane_bytes : n;
  // Only the columns that land inside the clip rectangle are decoded.
  const int sx0 = graphics.left + x;
  const int first = std::max(0, graphics.clip_x1 - sx0);
  const int last = std::min(n - 1, graphics.clip_x2 - sx0);
  const int y1 = std::max(graphics.top + y, graphics.clip_y1);
  const int y2 = std::min(graphics.top + y + rows - 1, graphics.clip_y2);
  if (first <= last && y1 <= y2) text_layer_cover(sx0 + first, y1, sx0 + last, y2);
  for (int r = 0; r < rows; ++r, data += row_bytes) {
    int sy = graphics.top + y + r;
    if (sy < graphics.clip_y1 || sy > graphics.clip_y2 || first > last) continue;
    uint8_t* out = &video.pixels[sy * video.width + sx0 + first];
    if (!planar) {
      std::memcpy(out, data + first, static_cast<size_t>(last - first + 1));
      continue;
    }
    decode_planar_row(data, plane_bytes, first, last, out);
  }
  changed();
}

namespace {

// n colours into video memory as the mode keeps them: in 640x480 the low
// four bits of each, sixteen at a time, the last sixteen over the ones
// before where they overlap.
void store_colours(uint8_t* out, const uint8_t* in, int n) {
  if (video.mode != kMode640x480) {
    std::memcpy(out, in, static_cast<size_t>(n));
    return;
  }
  int i = 0;
#ifdef __SSE2__
  if (n >= 16) {
    const __m128i low_bits = _mm_set1_epi8(0x0F);
    auto sixteen = [&](int at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_and_si128(v, low_bits));
    };
    for (; i + 32 <= n; i += 32) sixteen(i), sixteen(i + 16);
    if (i + 16 <= n) sixteen(i);
    sixteen(n - 16);
    i = n;
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(in[i] & 0x0F);
}

}  // namespace

void put_row(int x, int y, const uint8_t* colours, int count) {
  const RowRun whole = {0, 0, count};
  put_row_runs(x, y, colours, &whole, 1);
}

void put_row_runs(int x, int y, const uint8_t* source, const RowRun* runs, int run_count) {
  x = word(x), y = word(y);
  const int sy = graphics.top + y, sx0 = graphics.left + x;
  unsigned pixels = 0;
  // The row's runs follow each other: what they cover is one span.
  int covered_x1 = graphics.clip_x2 + 1, covered_x2 = graphics.clip_x1 - 1;
  for (int k = 0; k < run_count; ++k) {
    const RowRun& run = runs[k];
    const int start = sx0 + run.start;
    const int first = std::max(0, graphics.clip_x1 - start);
    const int last = std::min(run.length - 1, graphics.clip_x2 - start);
    if (last >= first) pixels += static_cast<unsigned>(last - first + 1);
    if (sy >= graphics.clip_y1 && sy <= graphics.clip_y2 && first <= last) {
      store_colours(&video.pixels[sy * video.width + start + first], source + run.source + first, last - first + 1);
      covered_x1 = std::min(covered_x1, start + first);
      covered_x2 = std::max(covered_x2, start + last);
    }
  }
  if (covered_x1 <= covered_x2 && text_layer.run_count > 0)
    text_layer_cover(covered_x1, sy, covered_x2, sy);
  pixels_changed(std::max(pixels, 1u));
}

void set_viewport(int x1, int y1, int x2, int y2) {
  x1 = word(x1), y1 = word(y1), x2 = word(x2), y2 = word(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  graphics.left = x1;
  graphics.top = y1;
  graphics.clip_x1 = std::max(x1, 0);
  graphics.clip_y1 = std::max(y1, 0);
  graphics.clip_x2 = std::min(x2, video.width - 1);
  graphics.clip_y2 = std::min(y2, video.height - 1);
}
