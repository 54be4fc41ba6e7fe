// The bottom bar of section tabs, the section's background and its own items.
//
// The screen starts the button numbering: section tab i is button i, then
// come the section's overflowing text boxes. The page screen always follows
// and continues from section_button_count.
#pragma once

// Draws for current_section: clears both bars, fills the section background,
// draws the tabs with the current one in front, then the section's items.
void draw_section_screen();
