// The table of clickable rectangles of the current screen, and the pointer
// poll that turns button changes into clicks on them.
//
// Every screen registers its rectangles under small numbers while it draws;
// the poll recognises a press and release of the mouse buttons as a click
// and hands the number of the entry under it to activate_button. Viewers
// run their own wait loops inside that call, so the poll is re-entered while
// a click is still being dispatched.
#pragma once

#include <cstdint>

constexpr int kButtonTableSize = 64;

struct ButtonEntry {
  int16_t x1, y1, x2, y2;  // edges, inclusive
  int16_t mask;            // mouse buttons that may activate it
};

extern ButtonEntry button_table[kButtonTableSize];
// Entries 0 .. button_count - 1 belong to the current screen. Screens count
// refused registrations too, so it may exceed the table; the hit test never
// looks past the last entry.
extern int16_t button_count;

// Clicks completed while the cursor was hidden (kept, never acted upon):
// x in x1, y in y1, the button state in mask.
constexpr int kPendingClickCapacity = 4;
extern ButtonEntry pending_clicks[kPendingClickCapacity];
extern int16_t pending_click_count;

// Stores the rectangle with mask 3 (left or right button) under the number;
// a number outside 0..63 is refused with a message and nothing is stored.
void register_button(int16_t number, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Called whenever no key is waiting; reads the mouse on every 17th call and
// passes each change of the button state to track_click. Returns 0.
int16_t poll_pointer();

// One change of the button state. A click is a press and the release of all
// buttons within 500 ms and 5 pixels in x and y; it is dispatched with the
// state last held and the position where the first button went down.
void track_click(int16_t buttons, int16_t x, int16_t y);

// Hands the number of the highest entry under (x, y) whose mask shares a
// bit with buttons to activate_button. Dropped while the mouse is off, kept
// in pending_clicks while the cursor is hidden and the list has room.
void dispatch_click(int16_t buttons, int16_t x, int16_t y);

// Table, tracker and pending clicks as at program start (tests).
void buttons_reset();
void click_tracker_reset();
