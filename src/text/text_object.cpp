#include "text/text_object.h"

#include <cstring>

#include "container/issue_data.h"
#include "platform/fonts.h"

TextSource::Opened TextSource::open(int64_t offset, int64_t budget) {
  close();
  offset_ = offset;
  budget_ = budget;
  count_ = 0;
  file_ended_ = false;
  file_ = std::fopen(program_path.c_str(), "rb");
  if (!file_) return Opened::kNoFile;
  if (offset < 0 || fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return Opened::kNoSeek;
  return Opened::kOk;
}

void TextSource::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool valid_font_slot(int n) { return n >= 0 && n < issue_header.font_count && n < kMaxFonts; }

void select_font_slot(int n) {
  char options[kFontOptionsLength + 1] = {};
  if (n >= 0 && n < kMaxFonts)
    std::memcpy(options, issue_header.font_options[n], kFontOptionsLength);
  set_font(options);
}
