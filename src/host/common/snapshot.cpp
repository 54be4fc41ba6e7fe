#include "host/common/snapshot.h"

#include <png.h>

#include <cstdio>

#include "platform/runtime.h"
#include "platform/video.h"

namespace {

// What goes into the file, gathered before libpng is involved.
struct IndexedImage {
  const uint8_t* pixels;  // width bytes a row
  png_uint_32 width, height;
  png_color palette[256];
  int colours;
};

void write_png_rows(png_structp png, png_infop info, const IndexedImage& image) {
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, image.palette, image.colours);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < image.height; ++y)
    png_write_row(png, image.pixels + y * image.width);
  png_write_end(png, info);
}

// libpng reports a failure by a longjmp back into this function, so it holds
// nothing with a destructor and no local that changes after setjmp.
bool encode_png(FILE* file, const IndexedImage& image) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  write_png_rows(png, info, image);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_snapshot(const char* path, std::string* error) {
  const int colours = video_colour_count();
  if (colours == 0) {
    *error = "no graphics screen to write";
    return false;
  }
  IndexedImage image{video.pixels, static_cast<png_uint_32>(video.width),
                     static_cast<png_uint_32>(video.height), {}, colours};
  for (int i = 0; i < colours; ++i) {
    image.palette[i].red = register_to_8bit(video.registers[i][0]);
    image.palette[i].green = register_to_8bit(video.registers[i][1]);
    image.palette[i].blue = register_to_8bit(video.registers[i][2]);
  }
  FILE* file = open_file(path, "wb");
  bool written = file && encode_png(file, image);
  // What stood in the stream's buffer is written at the close.
  if (file && std::fclose(file) != 0) written = false;
  if (!written) {
    *error = std::string("cannot write ") + path;
    return false;
  }
  return true;
}
