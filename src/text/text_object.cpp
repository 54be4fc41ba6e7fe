/*
 * Hands out a text object's bytes from a block refilled from the program file, never requesting
 * more than the budget leaves, and selects fonts by issue header slot.
 */
#include "text/text_object.h"

#include <algorithm>
#include <cstring>

#include "container/issue_data.h"
#include "platform/fonts.h"

TextSource::Opened TextSource::open(uint32_t offset, int64_t budget) {
  close();
  offset_ = offset;
  budget_ = budget;
  taken_ = overrun_ = 0;
  text_ended_ = budget < 0;
  file_ended_ = false;
  next_ = end_ = block_;
  // The blocks are the buffer: stdio need not copy through its own.
  file_.emplace(ProgramFile::Buffering::kNone);
  if (!file_->is_open()) return Opened::kNoFile;
  if (!file_->seek(offset)) return Opened::kNoSeek;
  return Opened::kOk;
}

void TextSource::close() { file_.reset(); }

int TextSource::refill() {
  // Adds the used-up block to the count; the pointers then meet at block_, so repeated calls at
  // the end add nothing twice.
  taken_ += end_ - block_;
  next_ = end_ = block_;
  const int64_t left = budget_ - taken_;
  // With a budget of 3, the third byte leaves text_ended_ false; the fourth read finds left at 0
  // and sets it.
  if (left <= 0) text_ended_ = true;
  if (left > 0 && !file_ended_ && file_ && file_->is_open()) {
    const auto wanted = static_cast<size_t>(std::min<int64_t>(left, kBlockSize));
    const size_t got = file_->read(block_, 1, wanted);
    if (got > 0) {
      end_ = block_ + got;
      ++blocks_read_;
      return *next_++;
    }
    file_ended_ = true;
  }
  ++overrun_;
  return kTextEnd;
}

bool valid_font_slot(int n) { return n >= 0 && n < issue_header.font_count && n < kMaxFonts; }

void select_font_slot(int n) {
  // Stays all zeros for a slot out of range, so set_font then gets an empty string.
  char options[kFontOptionsLength + 1] = {};
  if (n >= 0 && n < kMaxFonts)
    std::memcpy(options, issue_header.font_options[n], kFontOptionsLength);
  set_font(options);
}
