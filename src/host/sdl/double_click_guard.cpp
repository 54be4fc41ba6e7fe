/*
 * Button changes go straight to deliver_ or into held_; once something is held, later changes
 * queue behind it while there is room, which keeps their order. reader_caught_up empties the queue
 * and decides anew at each press. dropping_ carries that decision to the release, even one that
 * comes after the queue was emptied.
 */
#include "host/sdl/double_click_guard.h"

void DoubleClickGuard::hold(const Change& change, int aimed_mode) {
  // A queue that is full (a button held down and tapped on for a long time)
  // lets the change through rather than lose it.
  if (held_count_ == kHeldMax) {
    deliver_(change);
    return;
  }
  held_[held_count_++] = {change, aimed_mode};
}

void DoubleClickGuard::press(int bit, int clicks, int window_x, int window_y, int mode) {
  const int s = slot(bit);
  if (s < 0 || s >= kButtons) return;
  const Change change{bit, true, window_x, window_y};
  // Later clicks leave this alone, so clicks 2 and 3 are both judged by the screen click 1 was
  // aimed at.
  if (clicks <= 1) first_click_mode_[s] = mode;
  if (clicks > 1 || holding()) {
    hold(change, clicks > 1 ? first_click_mode_[s] : kAnyMode);
    return;
  }
  deliver_(change);
}

void DoubleClickGuard::release(int bit, int window_x, int window_y) {
  const int s = slot(bit);
  if (s < 0 || s >= kButtons) return;
  const Change change{bit, false, window_x, window_y};
  if (holding()) {
    hold(change, kAnyMode);
    return;
  }
  if (dropping_[s]) {
    dropping_[s] = false;
    return;
  }
  deliver_(change);
}

void DoubleClickGuard::reader_caught_up(int mode) {
  const int count = held_count_;
  held_count_ = 0;
  for (int i = 0; i < count; ++i) {
    const Held& held = held_[i];
    const int s = slot(held.change.bit);
    if (held.change.pressed) dropping_[s] = held.aimed_mode != kAnyMode && held.aimed_mode != mode;
    const bool drop = dropping_[s];
    if (!held.change.pressed) dropping_[s] = false;
    if (!drop) deliver_(held.change);
  }
}
