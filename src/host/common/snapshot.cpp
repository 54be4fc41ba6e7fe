#include "host/common/snapshot.h"

#include <png.h>

#include <cstdio>

#include "platform/runtime.h"
#include "platform/video.h"

namespace {

constexpr int kMaxBlock = 8;

// What goes into the file, gathered before libpng is involved.
struct IndexedImage {
  const uint8_t* pixels;  // width bytes a row
  png_uint_32 width, height;
  png_color palette[256];
  int colours;
  int block_w, block_h;  // each pixel written as a block this size
  uint8_t row[kVideoMaxWidth * kMaxBlock];  // one row of the file, for blocks
};

void write_png_rows(png_structp png, png_infop info, IndexedImage& image) {
  const png_uint_32 block_w = static_cast<png_uint_32>(image.block_w);
  const png_uint_32 block_h = static_cast<png_uint_32>(image.block_h);
  png_set_IHDR(png, info, image.width * block_w, image.height * block_h, 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, image.palette, image.colours);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < image.height; ++y) {
    const uint8_t* source = image.pixels + y * image.width;
    if (block_w > 1) {
      for (png_uint_32 x = 0; x < image.width * block_w; ++x) image.row[x] = source[x / block_w];
      source = image.row;
    }
    for (png_uint_32 repeat = 0; repeat < block_h; ++repeat) png_write_row(png, source);
  }
  png_write_end(png, info);
}

// libpng reports a failure by a longjmp back into this function, so it holds
// nothing with a destructor and no local that changes after setjmp.
bool encode_png(FILE* file, IndexedImage& image) {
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

// The image is large (a row buffer for blocks); one serves every snapshot.
IndexedImage snapshot_image;

}  // namespace

bool write_snapshot(const char* path, std::string* error) {
  return write_snapshot_in_blocks(path, 1, 1, error);
}

bool write_snapshot_in_blocks(const char* path, int block_w, int block_h, std::string* error) {
  const int colours = video_colour_count();
  if (colours == 0) {
    *error = "no graphics screen to write";
    return false;
  }
  if (block_w < 1 || block_w > kMaxBlock || block_h < 1 || block_h > kMaxBlock) {
    *error = "no such block size";
    return false;
  }
  snapshot_image.pixels = video.pixels;
  snapshot_image.width = static_cast<png_uint_32>(video.width);
  snapshot_image.height = static_cast<png_uint_32>(video.height);
  snapshot_image.colours = colours;
  snapshot_image.block_w = block_w, snapshot_image.block_h = block_h;
  for (int i = 0; i < colours; ++i) {
    snapshot_image.palette[i].red = register_to_8bit(video.registers[i][0]);
    snapshot_image.palette[i].green = register_to_8bit(video.registers[i][1]);
    snapshot_image.palette[i].blue = register_to_8bit(video.registers[i][2]);
  }
  FILE* file = open_file(path, "wb");
  bool written = file && encode_png(file, snapshot_image);
  // What stood in the stream's buffer is written at the close.
  if (file && std::fclose(file) != 0) written = false;
  if (!written) {
    *error = std::string("cannot write ") + path;
    return false;
  }
  return true;
}
