// The main keyboard loop: while no key waits the pointer is polled; a key is
// read and dispatched, until Esc ends the run through the shutdown.
#pragma once

#include <cstdint>

// What a key of the main loop asks for. The index is checked against the
// counts of the issue only when the command is carried out.
struct KeyCommand {
  enum Action { kIgnore, kItemButton, kQuit, kSection, kPage } action = kIgnore;
  int16_t index = 0;  // item button 0..15, section 0..6 or page 0..15
};

// A key code other than 0: Esc, the digits 0..6 and the letters A..P in
// either case; every other code is ignored.
KeyCommand decode_key(int code);

// The scan code that follows a 0: Alt-A..Alt-P give item buttons 0..15 by
// their US scan codes; any other extended key is ignored as a whole.
KeyCommand decode_extended_key(int scan_code);

// Item button n of the page when n < item_button_count; section d when
// d < section_count (loaded, then both screens drawn); page p when p is below
// the current section's page_count; Esc: the shutdown. All comparisons signed.
void run_key_command(const KeyCommand& command);

// Never returns: the run ends through the shutdown or a failure.
[[noreturn]] void main_loop();

// Esc: fonts removed, a farewell picture drawn, the start-up video mode and
// the keyboard vector back, then the run ends with status 1.
[[noreturn]] void shutdown();
