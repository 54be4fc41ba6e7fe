// The second click of a double-click, kept off a screen the first click
// changed.
//
// People double-click thumbnails out of habit. The first click opens the
// photo at once, and the second would land on the photo and close it again
// (and the second click of a double-click on a photo would land on the page
// and might open another). So a press that the window system counts as the
// second or a later click of a double-click waits, with the button changes
// after it, until the reader has read every pointer change before it and is
// waiting for input again, that is, until it has finished reacting to the
// first click. If the reader is then still on a screen of the same mode as
// the one the first click was aimed at, the changes go on as they were
// (two quick clicks on the text reader's keys turn two pages); if the mode
// changed, the press and its release are dropped.
//
// Pure logic on button events; the host passes each change on through
// `deliver`, in order, with the window point it happened at.
#pragma once

#include <cstdint>
#include <functional>

class DoubleClickGuard {
 public:
  struct Change {
    int bit;       // 1 left, 2 right, 4 middle
    bool pressed;  // a press, or a release
    int window_x, window_y;
  };
  using Deliver = std::function<void(const Change&)>;
  explicit DoubleClickGuard(Deliver deliver) : deliver_(std::move(deliver)) {}

  // A press SDL counts as click number `clicks` of its button (1 for a
  // single click) while the reader shows a screen of `mode`.
  void press(int bit, int clicks, int window_x, int window_y, int mode);
  void release(int bit, int window_x, int window_y);

  // The reader has read every pointer change and waits for input while a
  // screen of `mode` is shown: what waited goes on or is dropped.
  void reader_caught_up(int mode);

  bool holding() const { return held_count_ > 0; }

 private:
  static constexpr int kButtons = 3;
  static constexpr int kHeldMax = 16;
  static constexpr int kAnyMode = -100;
  struct Held {
    Change change;
    int aimed_mode;  // of the gesture's first click; kAnyMode: never dropped
  };
  static int slot(int bit) { return bit == 4 ? 2 : bit - 1; }
  void hold(const Change& change, int aimed_mode);

  Deliver deliver_;
  int first_click_mode_[kButtons] = {};
  Held held_[kHeldMax] = {};
  int held_count_ = 0;
  bool dropping_[kButtons] = {};  // the press was dropped: so is its release
};
