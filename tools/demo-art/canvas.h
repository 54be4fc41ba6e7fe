// Drawing on the demo's pictures: rectangles, lines, discs, colour ramps,
// and the sixteen colours of the page screen by name.
#pragma once

#include <algorithm>
#include <cmath>

#include "convert/image.h"
#include "convert/screen_colours.h"

namespace art {

using convert::Rgb;
using convert::RgbImage;

// The page screen's colours, as it shows them.
enum Ega { kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGrey,
           kDarkGrey, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kWhite };
inline Rgb ega(int index) { return convert::kPageShown[static_cast<size_t>(index)]; }

inline Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {static_cast<uint8_t>(std::lround(a[0] + (b[0] - a[0]) * t)),
          static_cast<uint8_t>(std::lround(a[1] + (b[1] - a[1]) * t)),
          static_cast<uint8_t>(std::lround(a[2] + (b[2] - a[2]) * t))};
}

// A colour from a ramp of stops spread evenly over 0..1.
template <size_t N>
Rgb ramp(const Rgb (&stops)[N], double t) {
  t = std::clamp(t, 0.0, 1.0) * (N - 1);
  size_t i = std::min(static_cast<size_t>(t), N - 2);
  return mix(stops[i], stops[i + 1], t - static_cast<double>(i));
}

inline void fill(RgbImage& image, int x1, int y1, int x2, int y2, Rgb c) {
  for (int y = std::max(0, y1); y <= std::min(image.height - 1, y2); ++y)
    for (int x = std::max(0, x1); x <= std::min(image.width - 1, x2); ++x) image.set(x, y, c);
}

inline void plot(RgbImage& image, int x, int y, Rgb c) {
  if (x >= 0 && y >= 0 && x < image.width && y < image.height) image.set(x, y, c);
}

inline void frame(RgbImage& image, int x1, int y1, int x2, int y2, Rgb c) {
  fill(image, x1, y1, x2, y1, c);
  fill(image, x1, y2, x2, y2, c);
  fill(image, x1, y1, x1, y2, c);
  fill(image, x2, y1, x2, y2, c);
}

inline void line(RgbImage& image, int x1, int y1, int x2, int y2, Rgb c) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
  for (;;) {
    plot(image, x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
}

// An arrow from (x1, y1) to (x2, y2) with a small head at the end; for
// horizontal and vertical arrows.
inline void arrow(RgbImage& image, int x1, int y1, int x2, int y2, Rgb c) {
  line(image, x1, y1, x2, y2, c);
  int dx = (x2 > x1) - (x2 < x1), dy = (y2 > y1) - (y2 < y1);
  for (int k = 1; k <= 3; ++k) {
    plot(image, x2 - dx * k + dy * k, y2 - dy * k + dx * k, c);
    plot(image, x2 - dx * k - dy * k, y2 - dy * k - dx * k, c);
  }
}

inline void disc(RgbImage& image, double cx, double cy, double r, Rgb c, double y_scale = 1.0) {
  for (int y = static_cast<int>(cy - r / y_scale) - 1; y <= static_cast<int>(cy + r / y_scale) + 1; ++y)
    for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
      double ddx = x + 0.5 - cx, ddy = (y + 0.5 - cy) * y_scale;
      if (ddx * ddx + ddy * ddy <= r * r) plot(image, x, y, c);
    }
}

}  // namespace art
