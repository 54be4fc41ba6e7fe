// When the window holds a full-screen picture on screen.
//
// The reader shows its start-up picture while it loads the issue and its
// farewell picture while it ends, and leaves both at once: on a modern
// machine they would flash past. The window keeps such a picture visible for
// the hold time before the screen changes away from it. A photo is never
// held: the reader opens it from its pages and waits for input on it, and
// holding it would only put a black wait in front of it.
//
// So the hold is decided by where the reader is in its run, which the host
// sees from the reader's own course:
// - starting: the reader has not yet asked for input, so it is still
//   loading the issue (the start-up picture);
// - ending: the reader returns to the terminal (the farewell picture);
// and the picture is left without the reader having waited for input while
// it was on screen. A switch to the mode already on screen (the picture
// loader sets its mode again) leaves nothing and is never held.
//
// A held picture stays until it has been visible for the hold time since it
// was last drawn, or until a key or a click since it came on screen (which
// still reach the reader).
#pragma once

#include <cstdint>

class PictureHold {
 public:
  // The reader found the input empty while `mode` was on screen.
  void reader_waited(int mode);

  // The mode is switching from `from` to `to`: true when the picture on
  // screen is to be held before the switch goes ahead.
  bool switching(int from, int to);

  // A full-screen picture came on screen, or was drawn on, at `now_ms`; a
  // new one starts its hold afresh.
  void picture_drawn(uint64_t now_ms) { picture_changed_ms_ = now_ms; }
  void picture_came(uint64_t now_ms) {
    picture_changed_ms_ = now_ms;
    ended_by_input_ = false;
  }
  // A key or a click came from the person.
  void input_came() { ended_by_input_ = true; }

  // The hold, while it lasts: begun, and when it is due to end: once the
  // picture has been visible for `hold_ms`, or at once after input.
  void begin() { holding_ = true; }
  void end() { holding_ = false; }
  uint64_t due_ms(int hold_ms) const { return picture_changed_ms_ + static_cast<uint64_t>(hold_ms); }
  bool cut_short() const { return holding_ && ended_by_input_; }

 private:
  bool reader_started_ = false;  // the reader has asked for input in this run
  bool picture_waited_ = false;  // ... while the picture on screen was shown
  uint64_t picture_changed_ms_ = 0;
  bool holding_ = false;
  bool ended_by_input_ = false;  // a key or click since the picture came
};
