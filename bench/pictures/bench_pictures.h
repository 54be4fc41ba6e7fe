// The pictures the decoding benchmarks run on: real GIFs of the shared test
// data, and large ones generated here and encoded with giflib.
#pragma once

#include <gif_lib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BenchPicture {
  std::string name;
  std::vector<uint8_t> gif;  // the whole file
  int64_t first_image_pixels = 0;
  int64_t all_pixels = 0;     // every image of the file
  // The first image's LZW data: minimum code size, width, sub-blocks.
  int min_code_size = 0;
  int width = 0;
  std::vector<std::vector<uint8_t>> sub_blocks;
};

// giflib reading from memory: DGifOpen(&input, read_gif_memory, &error).
struct GifMemoryInput {
  const std::vector<uint8_t>* data;
  size_t at = 0;
};
int read_gif_memory(GifFileType* gif, GifByteType* out, int length);

// Files of the test data that giflib reads, with one image this reader can
// decode (code size 2..9, width up to 4096) of at least `min_pixels`.
std::vector<BenchPicture> testdata_pictures(int64_t min_pixels);

// Photo-like 256 colours (320x200, 640x400, 4000x3000), 16 dithered colours
// (640x400) and one flat colour (640x480).
std::vector<BenchPicture> generated_pictures();
