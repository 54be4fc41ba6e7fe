// Pictures in memory while they are converted: 8-bit RGB, rows top down,
// no padding. Loading takes PNG, JPEG and GIF (the first image), found by
// their signatures; transparent pixels are laid over black, as the reader
// has no transparency.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace convert {

using Rgb = std::array<uint8_t, 3>;

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {}

  Rgb at(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  void set(int x, int y, Rgb c) {
    uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
    p[0] = c[0], p[1] = c[1], p[2] = c[2];
  }
};

enum class PictureFormat { kNone, kPng, kJpeg, kGif };

// The format whose signature the bytes start with.
PictureFormat picture_format(const std::vector<uint8_t>& bytes);

// Pictures with more pixels than this are refused before they are decoded:
// what the reader shows is at most 640 x 480, and a larger claim in a
// damaged header must not make the decoder take gigabytes.
constexpr int64_t kLargestPicturePixels = int64_t{64} << 20;

// Throws ConvertError "NAME: cannot read the picture (...)" when the bytes
// are no picture of the three formats, a damaged one, one cut short (a
// JPEG without its end marker), one of 0 width or height, or one beyond
// kLargestPicturePixels; never gives a picture made of data it did not read.
RgbImage load_image(const std::string& path);
RgbImage decode_image(const std::vector<uint8_t>& bytes, const std::string& name);

// Resamples to the given size (sRGB-aware filtering); returns a copy when
// the size is already right.
RgbImage resize_image(const RgbImage& image, int width, int height);

// Writes an RGB PNG (the demo's art, contact sheets). Throws on failure.
void save_png(const RgbImage& image, const std::string& path);
// The same PNG's bytes.
std::vector<uint8_t> png_bytes(const RgbImage& image);

}  // namespace convert
