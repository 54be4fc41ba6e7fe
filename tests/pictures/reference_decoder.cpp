/*
 * Turns variable-width LZW codes into rows of pixels, one code at a time. After start returns 1,
 * feed gathers bits, lowest first, and hands each full code to step, which expands it, extends the
 * table and emits rows. Bits, table and the unfinished row carry over between feeds; finished rows
 * and old table entries even outlast a new start.
 */
#include "pictures/reference_decoder.h"

int ReferenceDecoder::start(int row_width, int min_code_size) {
  ready_ = false;
  if (min_code_size < 2 || min_code_size > 9) return -20;
  if (row_width < 1 || row_width > 4096) return -21;
  width_ = row_width;
  min_code_size_ = min_code_size;
  clear_ = 1 << min_code_size;
  end_ = clear_ + 1;
  first_free_ = clear_ + 2;
  code_size_ = min_code_size + 1;
  max_code_ = 1 << code_size_;
  // The first code has no predecessor, so its entry goes into the End code's slot, which chains
  // never follow as they stop below first_free_.
  next_free_ = end_;
  after_clear_ = false;
  accumulator_ = 0;
  bit_count_ = 0;
  old_code_ = 0;
  fin_char_ = 0;
  row_.clear();
  ready_ = true;
  return 1;
}

int ReferenceDecoder::feed(const uint8_t* bytes, int count) {
  if (!ready_) return 0;
  static constexpr uint32_t kMask[13] = {0, 1, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095};
  int left = count;
  for (;;) {
    while (bit_count_ < code_size_) {
      if (left == 0) return 1;
      accumulator_ |= static_cast<uint32_t>(*bytes++) << bit_count_;
      bit_count_ += 8;
      --left;
    }
    bit_count_ -= code_size_;
    unsigned code = accumulator_ & kMask[code_size_];
    accumulator_ >>= code_size_;
    if (!step(code)) {
      ready_ = false;
      return 0;
    }
  }
}

bool ReferenceDecoder::step(unsigned code) {
  int c = static_cast<int>(code);
  if (after_clear_) {
    after_clear_ = false;
    if (c == clear_) return true;
    if (c == end_) return false;
    if (c >= next_free_) c = 0;
  } else if (c == clear_) {
    next_free_ = first_free_ - 1;
    code_size_ = min_code_size_ + 1;
    max_code_ = 1 << code_size_;
    after_clear_ = true;
    return true;
  } else if (c == end_) {
    return false;
  }
  int top = 0;
  int k = c;
  // A code not yet defined stands for the previous string plus that string's own first pixel,
  // pushed first because the stack empties backwards.
  if (c >= next_free_) {
    stack_[top++] = fin_char_;
    k = old_code_;
  }
  while (k >= first_free_) {
    if (top == 4096) return false;  // a runaway chain ends the picture
    stack_[top++] = suffix_[k];
    k = prefix_[k];
  }
  if (top == 4096) return false;
  stack_[top++] = static_cast<uint8_t>(k);
  if (next_free_ < max_code_) {
    fin_char_ = static_cast<uint8_t>(k);
    suffix_[next_free_] = static_cast<uint8_t>(k);
    prefix_[next_free_] = static_cast<uint16_t>(old_code_);
    ++next_free_;
    old_code_ = c;
  }
  // With min_code_size 2, filling entry 7 makes next_free_ 8, so codes widen from 3 to 4 bits; at
  // 12 bits the table fills up and stays frozen until a Clear.
  if (next_free_ >= max_code_ && code_size_ < 12) {
    max_code_ *= 2;
    ++code_size_;
  }
  while (top > 0) {
    row_.push_back(stack_[--top]);
    if (static_cast<int>(row_.size()) == width_) {
      rows_.push_back(row_);
      row_.clear();
      if (stop_after_ >= 0 && static_cast<int>(rows_.size()) >= stop_after_) return false;
    }
  }
  return true;
}
