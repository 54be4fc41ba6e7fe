/*
 * Decodes the built-in PNG to RGBA bytes with libpng's simplified API and sets them as the
 * window's icon; a failed step returns early without setting one.
 */
#include "host/sdl/window_icon.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The PNG file's bytes, written into a source file by the build.
extern const uint8_t kQuireIconPng[];
extern const size_t kQuireIconPngSize;

void set_window_icon(SDL_Window* window) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, kQuireIconPng, kQuireIconPngSize)) return;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return;
  }
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  // The surface borrows the vector's pixels instead of copying them, so it must be freed before
  // they go; 64 pixels make a row of 256 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}
