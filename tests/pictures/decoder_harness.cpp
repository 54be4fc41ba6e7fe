/*
 * Runs the GIF decoder over LZW data in blocks of a chosen size and collects the rows it emits.
 * The row sink is a plain function, so it reaches the current result through file globals, and
 * decodes must not overlap.
 */
#include "pictures/decoder_harness.h"

#include <algorithm>

#include "pictures/gif_decoder.h"

namespace {

Rows* captured = nullptr;
int stop_at = -1;

int16_t capture_row(const uint8_t* row, int16_t width) {
  captured->emplace_back(row, row + width);
  // A negative stop_at never stops; with 2, the second row is kept and returns 0.
  return stop_at < 0 || static_cast<int>(captured->size()) < stop_at;
}

}  // namespace

Decoded decode(int min_code_size, int width, const Bytes& data, size_t block, int stop_after,
               const uint8_t* translation) {
  Decoded out;
  captured = &out.rows;
  stop_at = stop_after;
  set_gif_row_sink(capture_row);
  out.started = gif_decoder_start(width, min_code_size);
  if (translation) gif_decoder_translate(translation);
  if (out.started == kGifDecoderReady) {
    // The last block may be shorter; block must be above 0 or the loop never advances.
    for (size_t at = 0; at < data.size(); at += block) {
      const size_t n = std::min(block, data.size() - at);
      out.results.push_back(gif_decoder_feed(static_cast<int>(n), data.data() + at));
      if (out.results.back() == kGifFeedEnded) break;
    }
  }
  set_gif_row_sink(nullptr);
  captured = nullptr;
  return out;
}

LzwData lzw_data_of(const Bytes& gif) {
  size_t at = 13;
  // Size bits of 7 give 3 * 256 = 768 bytes, putting the separator at 781.
  if (gif[10] & 0x80) at += 3u * (2u << (gif[10] & 7));
  at += 10;  // separator and descriptor, no local table
  LzwData out;
  out.min_code_size = gif[at++];
  while (gif[at] != 0) {
    const size_t n = gif[at++];
    out.data.insert(out.data.end(), gif.begin() + static_cast<long>(at),
                    gif.begin() + static_cast<long>(at + n));
    at += n;
  }
  return out;
}
