// The right bar of page tabs, the page's background and its items.
//
// Drawn after the section screen, numbering its buttons on from
// section_button_count: the page tabs, then the item buttons in item order.
// Photo items (and items of kind none, which look the same) and text boxes
// that overflow become item buttons, reached by clicks and by Alt-A..Alt-P.
#pragma once

#include <cstdint>

// Makes page (not checked: callers do) current for current_section and
// draws the page screen alone, over the tabs already in the right bar.
void select_page(int16_t page);
void draw_page_screen();
