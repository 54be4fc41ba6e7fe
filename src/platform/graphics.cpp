#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/host.h"
#include "platform/video.h"

GraphicsState graphics;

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

// Set pixels report to the host in batches: a photo sets 64000 of them.
unsigned pixels_since_report = 0;

// Fills screen rows y1..y2, columns x1..x2 (screen coordinates), clipped.
void fill_screen(int x1, int y1, int x2, int y2, uint8_t value) {
  x1 = std::max(x1, graphics.clip_x1);
  y1 = std::max(y1, graphics.clip_y1);
  x2 = std::min(x2, graphics.clip_x2);
  y2 = std::min(y2, graphics.clip_y2);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y)
    std::memset(&video.pixels[y * video.width + x1], value, static_cast<size_t>(x2 - x1 + 1));
}

void line(int x0, int y0, int x1, int y1, int colour) {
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

}  // namespace

void graphics_reset() {
  graphics = GraphicsState{};
  graphics.clip_x2 = video.width - 1;
  graphics.clip_y2 = video.height - 1;
}

void plot_clipped(int x, int y, int colour) {
  int sx = graphics.left + x, sy = graphics.top + y;
  if (sx < graphics.clip_x1 || sx > graphics.clip_x2 || sy < graphics.clip_y1 ||
      sy > graphics.clip_y2)
    return;
  video.pixels[sy * video.width + sx] = pixel_value(colour);
}

void set_color(int colour) { graphics.colour = colour; }

void move_to(int x, int y) {
  graphics.x = word(x);
  graphics.y = word(y);
}

void line_to(int x, int y) {
  x = word(x), y = word(y);
  line(graphics.x, graphics.y, x, y, graphics.colour);
  graphics.x = x, graphics.y = y;
  changed();
}

void set_pixel(int x, int y) {
  plot_clipped(word(x), word(y), graphics.colour);
  ++video.generation;
  if (++pixels_since_report >= 1024) {
    pixels_since_report = 0;
    host().video_changed();
  }
}

void draw_rectangle(int control, int x1, int y1, int x2, int y2) {
  x1 = word(x1), y1 = word(y1), x2 = word(x2), y2 = word(y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (control == kRectFill) {
    fill_screen(graphics.left + x1, graphics.top + y1, graphics.left + x2, graphics.top + y2,
                pixel_value(graphics.colour));
  } else if (control == kRectOutline) {
    line(x1, y1, x2, y1, graphics.colour);
    line(x1, y2, x2, y2, graphics.colour);
    line(x1, y1, x1, y2, graphics.colour);
    line(x2, y1, x2, y2, graphics.colour);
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
  for (int r = 0; r < rows; ++r, data += row_bytes) {
    int sy = graphics.top + y + r;
    if (sy < graphics.clip_y1 || sy > graphics.clip_y2 || first > last) continue;
    uint8_t* out = &video.pixels[sy * video.width + sx0];
    if (!planar) {
      std::memcpy(out + first, data + first, static_cast<size_t>(last - first + 1));
      continue;
    }
    for (int i = first; i <= last; ++i) {
      const int byte = i >> 3, bit = 7 - (i & 7);
      uint8_t c = 0;
      for (int k = 0; k < 4; ++k) c |= ((data[k * plane_bytes + byte] >> bit) & 1) << k;
      out[i] = c;
    }
  }
  changed();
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
