// The bottom bar of section tabs, the section's background and its own items.
//
// The screen starts the button numbering: section tab i is button i, then
// come the section's overflowing text boxes. The page screen always follows
// and continues from section_button_count.
#pragma once

#include <cstdint>

// Buttons registered by the section screen: its tabs, then overflowing texts.
extern int16_t section_button_count;

// Draws for current_section: clears both bars, fills the section background,
// draws the tabs with the current one in front, then the section's items.
void draw_section_screen();

// The count as at program start (tests).
void section_screen_reset();
