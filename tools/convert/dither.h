// Reducing a picture to a fixed set of colours, pixel by pixel, with the
// kind of dithering an author asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/image.h"

namespace convert {

enum class Dither {
  kNone,       // nearest colour: flat areas stay flat, gradients band
  kOrdered,    // an 8x8 threshold pattern: regular texture, good for art
  kDiffusion,  // Floyd-Steinberg error diffusion: best for photographs
};

std::optional<Dither> dither_by_name(const std::string& name);  // none, ordered, diffusion
const char* dither_name(Dither dither);

// Nearest colours under a perceptual weighting of red, green and blue,
// with a cache over 6-bit colours so large palettes stay fast.
class ColourMatcher {
 public:
  explicit ColourMatcher(std::vector<Rgb> palette);
  int nearest(int r, int g, int b);
  const std::vector<Rgb>& palette() const { return palette_; }

 private:
  int search(int r, int g, int b) const;
  std::vector<Rgb> palette_;
  std::vector<int16_t> cache_;
};

// Weighted squared distance between two colours.
int colour_distance(int r1, int g1, int b1, int r2, int g2, int b2);

// One palette index per pixel, rows top down.
std::vector<uint8_t> dither_to_palette(const RgbImage& image, const std::vector<Rgb>& palette,
                                       Dither dither);

}  // namespace convert
