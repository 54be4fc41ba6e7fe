// Reading PNG files back in tests (snapshots, screenshots).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int width = 0, height = 0;
  bool indexed = false;
  std::vector<uint8_t> pixels;                // indexes for an indexed image
  std::vector<std::array<uint8_t, 3>> palette;
  // Colour of (x, y), through the palette for an indexed image.
  std::array<uint8_t, 3> rgb(int x, int y) const;
  int index(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// False when the file is missing or not a PNG this reader handles
// (8-bit indexed or 8-bit RGB/RGBA).
bool read_png(const std::string& path, PngImage* image);
