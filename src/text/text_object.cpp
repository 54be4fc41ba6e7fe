#include "text/text_object.h"

#include <algorithm>
#include <cstring>

#include "container/issue_data.h"
#include "platform/fonts.h"

TextSource::Opened TextSource::open(int64_t offset, int64_t budget) {
  close();
  offset_ = offset;
  budget_ = budget;
  taken_ = overrun_ = 0;
  text_ended_ = budget < 0;
  file_ended_ = false;
  next_ = end_ = block_;
  file_ = std::fopen(program_path.c_str(), "rb");
  if (!file_) return Opened::kNoFile;
  // The blocks are the buffer: stdio need not copy through its own.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  if (offset < 0 || fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return Opened::kNoSeek;
  return Opened::kOk;
}

void TextSource::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

int TextSource::refill() {
  taken_ += end_ - block_;
  next_ = end_ = block_;
  const int64_t left = budget_ - taken_;
  if (left <= 0) text_ended_ = true;
  if (left > 0 && !file_ended_ && file_) {
    const size_t got = std::fread(block_, 1, static_cast<size_t>(std::min<int64_t>(left, kBlockSize)), file_);
    if (got > 0) {
      end_ = block_ + got;
      return *next_++;
    }
    file_ended_ = true;
  }
  ++overrun_;
  return kTextEnd;
}

bool valid_font_slot(int n) { return n >= 0 && n < issue_header.font_count && n < kMaxFonts; }

void select_font_slot(int n) {
  char options[kFontOptionsLength + 1] = {};
  if (n >= 0 && n < kMaxFonts)
    std::memcpy(options, issue_header.font_options[n], kFontOptionsLength);
  set_font(options);
}
