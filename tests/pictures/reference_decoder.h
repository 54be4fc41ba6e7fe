// A plain, slow LZW decoder that follows the reader's decoding rules step by
// step (32-bit accumulator, one code at a time, every string through the
// pixel stack), for checking the real decoder's fast paths against.
#pragma once

#include <cstdint>
#include <vector>

class ReferenceDecoder {
 public:
  // As gif_decoder_start: 1 ready, -20 bad code size, -21 bad row width.
  int start(int row_width, int min_code_size);
  // As gif_decoder_feed: 1 more, 0 ended. Completed rows go to rows().
  int feed(const uint8_t* bytes, int count);

  std::vector<std::vector<uint8_t>>& rows() { return rows_; }
  // Rows after which the sink says stop (for checking the stop), -1: never.
  void stop_after(int rows) { stop_after_ = rows; }

 private:
  bool step(unsigned code);  // false: the data has ended

  uint32_t accumulator_ = 0;
  int bit_count_ = 0;
  int min_code_size_ = 0, clear_ = 0, end_ = 0, first_free_ = 0, next_free_ = 0;
  int code_size_ = 0, max_code_ = 0, old_code_ = 0;
  uint8_t fin_char_ = 0;
  bool after_clear_ = false, ready_ = false;
  uint16_t prefix_[4096] = {};
  uint8_t suffix_[4096] = {};
  uint8_t stack_[4096] = {};
  int width_ = 0;
  std::vector<uint8_t> row_;
  std::vector<std::vector<uint8_t>> rows_;
  int stop_after_ = -1;
};
