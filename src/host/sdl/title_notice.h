// What the window's title says for a while in place of the name (a
// screenshot saved, the text copied, where reading resumed), and when the
// name is due back. The notice of where reading resumed also ends, sooner,
// once the reader moves on from that place.
#pragma once

#include <algorithm>
#include <cstdint>

class TitleNotice {
 public:
  // A notice went up at `now_ms`, for `for_ms`.
  void shown(uint64_t now_ms, uint64_t for_ms) { until_ms_ = now_ms + for_ms; }
  // The notice just shown says where reading resumed.
  void mark_as_resume_notice() { resume_until_ms_ = until_ms_; }

  // Whether the name is due back in the title at `now_ms`, and
  // when it will be; none when no notice is up.
  bool due(uint64_t now_ms) const { return until_ms_ != 0 && now_ms >= until_ms_; }
  bool showing() const { return until_ms_ != 0; }
  uint64_t due_ms(uint64_t now_ms) const { return std::max(until_ms_, now_ms); }
  // The name is back.
  void ended() { until_ms_ = 0; }

  // The reader left the place reading resumed at: the resume notice, if it
  // is still up, is due now.
  void reader_moved_on(uint64_t now_ms) {
    if (resume_until_ms_ == 0) return;
    if (until_ms_ == resume_until_ms_) until_ms_ = now_ms;
    resume_until_ms_ = 0;
  }
  bool resume_notice_up() const { return resume_until_ms_ != 0; }

 private:
  uint64_t until_ms_ = 0;         // 0: no notice up
  uint64_t resume_until_ms_ = 0;  // the resume notice's end, until the reader moves on
};
