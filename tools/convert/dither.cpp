#include "convert/dither.h"

#include <algorithm>
#include <array>
#include <climits>

namespace convert {

std::optional<Dither> dither_by_name(const std::string& name) {
  if (name == "none") return Dither::kNone;
  if (name == "ordered") return Dither::kOrdered;
  if (name == "diffusion") return Dither::kDiffusion;
  return std::nullopt;
}

const char* dither_name(Dither dither) {
  switch (dither) {
    case Dither::kNone: return "none";
    case Dither::kOrdered: return "ordered";
    case Dither::kDiffusion: return "diffusion";
  }
  return "?";
}

int colour_distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  // Weights after the eye's sensitivity; red counts more in bright colours.
  int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
  int mean_red = (r1 + r2) / 2;
  return ((512 + mean_red) * dr * dr >> 8) + 4 * dg * dg + ((767 - mean_red) * db * db >> 8);
}

ColourMatcher::ColourMatcher(std::vector<Rgb> palette)
    : palette_(std::move(palette)), cache_(size_t{1} << 18, -1) {}

int ColourMatcher::search(int r, int g, int b) const {
  int best = 0, best_distance = INT_MAX;
  for (size_t i = 0; i < palette_.size(); ++i) {
    int d = colour_distance(r, g, b, palette_[i][0], palette_[i][1], palette_[i][2]);
    if (d < best_distance) best_distance = d, best = static_cast<int>(i);
  }
  return best;
}

int ColourMatcher::nearest(int r, int g, int b) {
  r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
  // Small palettes are searched exactly; large ones through the cache, at
  // the centre of the 6-bit cell the colour lies in.
  if (palette_.size() <= 16) return search(r, g, b);
  size_t key = static_cast<size_t>((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2));
  if (cache_[key] < 0) cache_[key] = static_cast<int16_t>(search(r | 2, g | 2, b | 2));
  return cache_[key];
}

namespace {

// Bayer threshold matrix, values 0..63.
constexpr std::array<std::array<int, 8>, 8> kBayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// How far the ordered pattern pushes a colour: about the gap between
// neighbouring palette colours (85 in the 16-colour set).
int ordered_spread(size_t palette_size) { return palette_size <= 16 ? 80 : 24; }

}  // namespace

std::vector<uint8_t> dither_to_palette(const RgbImage& image, const std::vector<Rgb>& palette,
                                       Dither dither) {
  ColourMatcher matcher(palette);
  const int w = image.width, h = image.height;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h);
  if (dither == Dither::kDiffusion) {
    // Errors of this row and the next, with one guard column on each side.
    std::vector<std::array<int, 3>> error(static_cast<size_t>(w + 2) * 2, {0, 0, 0});
    auto cur = [&](int x) -> std::array<int, 3>& { return error[static_cast<size_t>(x + 1)]; };
    auto below = [&](int x) -> std::array<int, 3>& { return error[static_cast<size_t>(w + 2 + x + 1)]; };
    for (int y = 0; y < h; ++y) {
      // Serpentine: every other row runs right to left, against streaks.
      bool reverse = y & 1;
      int step = reverse ? -1 : 1;
      for (int i = 0; i < w; ++i) {
        int x = reverse ? w - 1 - i : i;
        Rgb c = image.at(x, y);
        int want[3];
        for (int k = 0; k < 3; ++k) want[k] = std::clamp(c[k] + cur(x)[k] / 16, -64, 319);
        int index = matcher.nearest(want[0], want[1], want[2]);
        out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
        const Rgb& got = palette[static_cast<size_t>(index)];
        for (int k = 0; k < 3; ++k) {
          int e = want[k] - got[k];
          cur(x + step)[k] += e * 7;
          below(x - step)[k] += e * 3;
          below(x)[k] += e * 5;
          below(x + step)[k] += e;
        }
      }
      std::copy(error.begin() + w + 2, error.end(), error.begin());
      std::fill(error.begin() + w + 2, error.end(), std::array<int, 3>{0, 0, 0});
    }
    return out;
  }
  const int spread = dither == Dither::kOrdered ? ordered_spread(palette.size()) : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = image.at(x, y);
      int offset = spread * (2 * kBayer[y & 7][x & 7] + 1 - 64) / 128;
      out[static_cast<size_t>(y) * w + x] =
          static_cast<uint8_t>(matcher.nearest(c[0] + offset, c[1] + offset, c[2] + offset));
    }
  return out;
}

}  // namespace convert
