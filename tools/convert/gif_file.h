// GIF files in memory, through giflib: writing the single-image pictures
// the converters make, and reading a picture back to look at its colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "convert/image.h"

namespace convert {

// One image as large as its logical screen, a global colour table (padded
// to a power of two with black), no local table, not interlaced.
std::vector<uint8_t> write_gif(int width, int height, const std::vector<uint8_t>& indexes,
                               const std::vector<Rgb>& colour_table);
// The same with an image smaller than its logical screen, at its top-left
// corner: `indexes` holds image_width x image_height pixels.
std::vector<uint8_t> write_gif(int logical_width, int logical_height, int image_width, int image_height,
                               const std::vector<uint8_t>& indexes, const std::vector<Rgb>& colour_table);

struct GifPicture {
  int logical_width = 0, logical_height = 0;
  int image_width = 0, image_height = 0;   // the first image
  int image_count = 0;
  bool has_global_table = false;
  std::vector<Rgb> colour_table;           // the first image's own table, else the global one
  std::vector<uint8_t> indexes;            // the first image's pixels
};

// Throws ConvertError naming `name` when the bytes are no readable GIF.
GifPicture read_gif(const std::vector<uint8_t>& bytes, const std::string& name);

}  // namespace convert
