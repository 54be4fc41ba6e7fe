#include <algorithm>

#include "devices/mouse.h"
#include "platform/runtime.h"
#include "screens/activation.h"
#include "screens/buttons.h"

ButtonEntry button_table[kButtonTableSize];
int16_t button_count = 0;
ButtonEntry pending_clicks[kPendingClickCapacity];
int16_t pending_click_count = 0;

namespace {

// Registration always lets the left and the right button activate an entry.
constexpr int16_t kLeftOrRight = 3;

bool contains(const ButtonEntry& e, int16_t x, int16_t y) {
  return e.x1 <= x && x <= e.x2 && e.y1 <= y && y <= e.y2;
}

}  // namespace

void register_button(int16_t number, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (number < 0) {
    console_print("Assign negative button number  error!\n");
    return;
  }
  if (number >= kButtonTableSize) {
    console_print("Assign button overflow!\n");
    return;
  }
  button_table[number] = {x1, y1, x2, y2, kLeftOrRight};
}

void dispatch_click(int16_t buttons, int16_t x, int16_t y) {
  if (mouse_off == 1) return;
  if (cursor_shown == 0 && pending_click_count < kPendingClickCapacity) {
    ButtonEntry& kept = pending_clicks[pending_click_count++];
    kept.x1 = x;
    kept.y1 = y;
    kept.mask = buttons;
    return;
  }
  // The highest number wins where rectangles overlap: viewers register a
  // full-screen entry after everything else.
  const int top = std::min<int>(button_count, kButtonTableSize) - 1;
  for (int n = top; n >= 0; --n) {
    const ButtonEntry& e = button_table[n];
    if (contains(e, x, y) && (e.mask & buttons) != 0) {
      activate_button(static_cast<int16_t>(n));
      return;
    }
  }
}

void buttons_reset() {
  std::fill(std::begin(button_table), std::end(button_table), ButtonEntry{});
  button_count = 0;
  std::fill(std::begin(pending_clicks), std::end(pending_clicks), ButtonEntry{});
  pending_click_count = 0;
  click_tracker_reset();
}
