// Turns a button number into an action: section and page tabs, item buttons
// that open the photo viewer or the text reader, and the viewers' buttons.
//
// Numbers, from the counts the screens leave (S sections, L pages):
//   0 .. S-1                                section tabs
//   S .. section_button_count-1             overflowing section texts (no action)
//   then L page tabs, then the item buttons up to page_button_count,
//   and above those the buttons of the viewer on top (viewer_mode).
// The viewers are loops inside activate_button that poll the pointer, so a
// click on a viewer's button arrives as a nested call.
#pragma once

#include <cstdint>

// Negative numbers and numbers not below button_count do nothing.
void activate_button(int16_t number);
