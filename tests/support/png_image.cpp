/*
 * Decodes a PNG through libpng into tightly packed rows, which the lookups then address as y *
 * width + x, times three for RGB.
 */
#include "support/png_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

std::array<uint8_t, 3> PngImage::rgb(int x, int y) const {
  // at() throws when a pixel's index lies beyond the palette that was read.
  if (indexed) return palette.at(pixels[static_cast<size_t>(y * width + x)]);
  size_t at = static_cast<size_t>(y * width + x) * 3;
  return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

bool read_png(const std::string& path, PngImage* image) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in a later read call also
  // ends in this branch. By then the image's size, palette or pixels may already be overwritten,
  // so callers can't rely on its old contents after false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const int type = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  image->width = static_cast<int>(png_get_image_width(png, info));
  image->height = static_cast<int>(png_get_image_height(png, info));
  image->indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (type == PNG_COLOR_TYPE_RGB_ALPHA) png_set_strip_alpha(png);
  // Makes info reflect the alpha strip, so the row size below counts three bytes a pixel: ten RGBA
  // pixels take 30 bytes, not 40.
  png_read_update_info(png, info);
  if (image->indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    image->palette.clear();
    for (int i = 0; i < count; ++i)
      image->palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  }
  const size_t row_bytes = png_get_rowbytes(png, info);
  image->pixels.assign(row_bytes * static_cast<size_t>(image->height), 0);
  for (int y = 0; y < image->height; ++y) png_read_row(png, &image->pixels[row_bytes * static_cast<size_t>(y)], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
