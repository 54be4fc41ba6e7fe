/*
 * Holds the shared screen state and maintains its table of clickable rectangles, in which a
 * button's number is its index. Screens append entries as they draw and cut the count back before
 * drawing again. A click is matched against the counted entries, and the number found goes to the
 * installed handler.
 */
#include "screens/buttons.h"

#include <algorithm>

#include "devices/mouse.h"
#include "platform/runtime.h"

ScreenState screens;

namespace {

// Registration always lets the left and the right button activate an entry.
constexpr int16_t kLeftOrRight = 3;

ClickHandler click_handler = nullptr;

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
  screens.button_table[number] = {x1, y1, x2, y2, kLeftOrRight};
}

int16_t append_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const int16_t number = screens.button_count;
  register_button(number, x1, y1, x2, y2);
  // Counted even when number 64 or above was refused, so the counts the screens raise with each
  // append stay in step with the numbering.
  ++screens.button_count;
  return number;
}

// Only the count moves; the old rectangles stay in the table, out of the hit test's reach until
// overwritten.
void drop_buttons_from(int16_t number) { screens.button_count = number; }

void set_click_handler(ClickHandler handler) { click_handler = handler; }

void dispatch_click(int16_t buttons, int16_t x, int16_t y) {
  if (mouse_off == 1) return;
  if (cursor_shown == 0 && screens.pending_click_count < kPendingClickCapacity) {
    ButtonEntry& kept = screens.pending_clicks[screens.pending_click_count++];
    kept.x1 = x;
    kept.y1 = y;
    kept.mask = buttons;
    return;
  }
  // The highest number wins where rectangles overlap: viewers register a
  // full-screen entry after everything else.
  const int top = std::min<int>(screens.button_count, kButtonTableSize) - 1;
  for (int n = top; n >= 0; --n) {
    const ButtonEntry& e = screens.button_table[n];
    if (contains(e, x, y) && (e.mask & buttons) != 0) {
      // The handler may redraw a screen and rewrite the table, so the search ends here and e is
      // not read again.
      if (click_handler) click_handler(static_cast<int16_t>(n));
      return;
    }
  }
}
