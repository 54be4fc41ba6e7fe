#include "screens/buttons.h"

#include <cstdlib>

#include "devices/mouse.h"
#include "platform/runtime.h"

namespace {

// The mouse is read on every 17th poll: the divider counts 0..16.
constexpr int16_t kPollsBetweenReads = 16;
constexpr int32_t kClickMaxMs = 500;
constexpr int kClickMaxDistancePx = 5;

ClickTracker& tracker = screens.click_tracker;

// Milliseconds since the press in wrapping signed 32-bit arithmetic, so the
// second boundary between press and release costs nothing.
int32_t ms_since_press(const TimeOfDay& now) {
  const uint32_t seconds =
      static_cast<uint32_t>(now.seconds) - static_cast<uint32_t>(tracker.press_seconds);
  const int32_t ms = now.milliseconds - tracker.press_milliseconds;
  return static_cast<int32_t>(seconds * 1000u + static_cast<uint32_t>(ms));
}

}  // namespace

int16_t poll_pointer() {
  if (tracker.poll_divider++ < kPollsBetweenReads) return 0;
  tracker.poll_divider = 0;
  int16_t buttons = 0, x = 0, y = 0;
  mouse_read(&buttons, &x, &y);
  if (buttons != tracker.last_buttons) {
    // Recorded before the click is handed on: a viewer that the click opens
    // polls again from inside the dispatch and must not see this change.
    tracker.last_buttons = buttons;
    track_click(buttons, x, y);
  }
  return 0;
}

void track_click(int16_t buttons, int16_t x, int16_t y) {
  if (!tracker.press_pending) {
    TimeOfDay now;
    time_of_day(&now);
    tracker.press_buttons = buttons;
    tracker.press_x = x;
    tracker.press_y = y;
    tracker.press_seconds = now.seconds;
    tracker.press_milliseconds = now.milliseconds;
    tracker.press_pending = 1;
    return;
  }
  if (buttons != 0) {
    tracker.press_buttons = buttons;
    return;
  }
  TimeOfDay now;
  time_of_day(&now);
  // The press is over before it is dispatched, so a viewer opened by this
  // click starts with no press pending and its own first click counts.
  tracker.press_pending = 0;
  if (ms_since_press(now) <= kClickMaxMs && std::abs(tracker.press_x - x) <= kClickMaxDistancePx &&
      std::abs(tracker.press_y - y) <= kClickMaxDistancePx)
    dispatch_click(tracker.press_buttons, tracker.press_x, tracker.press_y);
}
