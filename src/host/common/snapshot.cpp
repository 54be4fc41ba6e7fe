#include "host/common/snapshot.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/video.h"

bool write_snapshot(const char* path, std::string* error) {
  const int colours = video_colour_count();
  if (colours == 0) {
    *error = "no graphics screen to write";
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
  if (!file) {
    *error = std::string("cannot write ") + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = std::string("cannot write ") + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(video.width),
               static_cast<png_uint_32>(video.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < colours; ++i) {
    palette[i].red = register_to_8bit(video.registers[i][0]);
    palette[i].green = register_to_8bit(video.registers[i][1]);
    palette[i].blue = register_to_8bit(video.registers[i][2]);
  }
  png_set_PLTE(png, info, palette, colours);
  png_write_info(png, info);
  for (int y = 0; y < video.height; ++y)
    png_write_row(png, &video.pixels[y * video.width]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}
