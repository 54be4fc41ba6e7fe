// When the window presents a frame. At most one a frame interval; the first
// frame of a window just opened or exposed at once; drawing that began
// after the last frame shown when the reader next waits for input, or a
// frame interval after it began if it goes on that long, so that a screen
// drawn in a few milliseconds becomes one frame, not a frame of its first
// strokes and another of the rest. A frame is pending while video memory,
// the cursor or the window has changed since the last one.
#pragma once

#include <algorithm>
#include <cstdint>

#include "host/sdl/frame.h"

class FramePacing {
 public:
  // A window opened (or came back): it shows nothing yet.
  void window_opened(int frame_interval_ms) {
    frame_interval_ms_ = frame_interval_ms;
    exposed_ = true;
    next_frame_ms_ = 0;
  }
  // Shown, exposed, resized: draw it again whatever changed.
  void exposed() { exposed_ = true; }

  // Drawing changed video memory at `now_ms`.
  void drawing(uint64_t now_ms) {
    if (drawing_shown_by_ms_ == 0)
      drawing_shown_by_ms_ = exposed_ ? now_ms : now_ms + static_cast<uint64_t>(frame_interval_ms_);
  }
  // Whether the drawing under way is due to be shown now, while it goes on.
  bool drawing_due(uint64_t now_ms) const { return now_ms >= next_frame_ms_ && now_ms >= drawing_shown_by_ms_; }
  // A frame was presented from inside drawing: the next not in the same
  // millisecond.
  void presented_while_drawing(uint64_t now_ms) { next_frame_ms_ = std::max(next_frame_ms_, now_ms + 1); }

  // Whether the screen differs from the last frame: video memory of
  // `generation`, the cursor looking `look`.
  bool pending(uint64_t generation, const CursorLook& look) const {
    return generation != frame_generation_ || exposed_ || !(look == shown_look_);
  }
  // Whether a pending frame may be presented at `now_ms`, and from when.
  bool frame_due(uint64_t now_ms) const { return now_ms >= next_frame_ms_; }
  uint64_t frame_due_ms(uint64_t now_ms) const { return std::max(next_frame_ms_, now_ms); }
  // Whether the frame to present needs video memory converted again.
  bool memory_changed(uint64_t generation) const { return generation != frame_generation_; }

  // A frame of video memory of `generation`, the cursor `look`, is shown.
  void presented(uint64_t now_ms, uint64_t generation, const CursorLook& look) {
    frame_generation_ = generation;
    shown_look_ = look;
    exposed_ = false;
    next_frame_ms_ = now_ms + static_cast<uint64_t>(frame_interval_ms_);
    drawing_shown_by_ms_ = 0;
  }

 private:
  int frame_interval_ms_ = 17;
  bool exposed_ = true;
  uint64_t next_frame_ms_ = 0;
  // 0: nothing drawn since the last frame.
  uint64_t drawing_shown_by_ms_ = 0;
  uint64_t frame_generation_ = ~0ull;  // of the video memory last shown
  CursorLook shown_look_;
};
