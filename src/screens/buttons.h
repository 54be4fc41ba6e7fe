// The table of clickable rectangles of the current screen, and the pointer
// poll that turns button changes into clicks on them.
#pragma once

#include <cstdint>

constexpr int kButtonTableSize = 64;

struct ButtonEntry {
  int16_t x1, y1, x2, y2;  // edges, inclusive
  int16_t mask;            // mouse buttons that may activate it
};

extern ButtonEntry button_table[kButtonTableSize];
// Entries 0 .. button_count - 1 belong to the current screen.
extern int16_t button_count;

// Clicks completed while the cursor was hidden (kept, never acted upon).
extern ButtonEntry pending_clicks[4];
extern int16_t pending_click_count;

void register_button(int16_t number, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Called whenever no key is waiting; reads the mouse on every 17th call.
int16_t poll_pointer();

// Table, tracker and pending clicks as at program start (tests).
void buttons_reset();
