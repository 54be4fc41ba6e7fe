// Running the decoder on its own: the sub-blocks go straight to
// gif_decoder_feed and the rows into a list.
#pragma once

#include <vector>

#include "pictures/gif_bytes.h"

struct Decoded {
  int started = 0;           // gif_decoder_start's result
  std::vector<int> results;  // one per sub-block fed, until the first 0
  Rows rows;
};

// Feeds `data` in sub-blocks of `block` bytes (the last one shorter); stops
// feeding after a 0 as the loader does. `stop_after` >= 0: the sink asks to
// stop once that many rows have arrived. `translation`: the pixel values
// the rows show (gif_decoder_translate), or none.
Decoded decode(int min_code_size, int width, const Bytes& data, size_t block = 255,
               int stop_after = -1, const uint8_t* translation = nullptr);

// The LZW minimum code size and the concatenated data sub-blocks of the
// first image of a GIF written by encode_gif (no extensions before it).
struct LzwData {
  int min_code_size = 0;
  Bytes data;
};
LzwData lzw_data_of(const Bytes& gif);
