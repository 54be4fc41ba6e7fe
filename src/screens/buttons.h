// The table of clickable rectangles of the current screen, and the pointer
// poll that turns button changes into clicks on them.
//
// Every screen registers its rectangles under small numbers while it draws;
// the poll recognises a press and release of the mouse buttons as a click
// and hands the number of the entry under it to the click handler (the
// reader's activation, installed by the shell). Viewers run their own wait
// loops inside that call, so the poll is re-entered while a click is still
// being dispatched.
#pragma once

#include <cstdint>

#include "screens/screen_state.h"

// Stores the rectangle with mask 3 (left or right button) under the number;
// a number outside 0..63 is refused with a message and nothing is stored.
void register_button(int16_t number, int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Registers the rectangle under button_count and counts it, refused or not;
// returns its number. The only way the screens number their buttons.
int16_t append_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// Forgets the buttons from `number` on: a screen drawn again numbers its
// buttons from there.
void drop_buttons_from(int16_t number);

// What a click on button `number` does.
using ClickHandler = void (*)(int16_t number);
void set_click_handler(ClickHandler handler);

// Called whenever no key is waiting; reads the mouse on every 17th call and
// passes each change of the button state to track_click. Returns 0.
int16_t poll_pointer();

// One change of the button state. A click is a press and the release of all
// buttons within 500 ms and 5 pixels in x and y; it is dispatched with the
// state last held and the position where the first button went down.
void track_click(int16_t buttons, int16_t x, int16_t y);

// Hands the number of the highest entry under (x, y) whose mask shares a
// bit with buttons to the click handler. Dropped while the mouse is off,
// kept in pending_clicks while the cursor is hidden and the list has room.
void dispatch_click(int16_t buttons, int16_t x, int16_t y);
