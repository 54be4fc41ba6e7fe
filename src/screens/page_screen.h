// The right bar of page tabs, the page's background and its items.
//
// Drawn after the section screen, numbering its buttons on from
// section_button_count: the page tabs, then the item buttons in item order.
// Photo items (and items of kind none, which look the same) and text boxes
// that overflow become item buttons, reached by clicks and by Alt-A..Alt-P.
#pragma once

#include <cstdint>

#include "container/records.h"

// The current page of each section, kept across section changes.
extern int16_t current_page[kMaxSections];
// Buttons registered by the page screen: its tabs, then item buttons.
extern int16_t page_button_count;
// The page's item buttons in letter order (Alt-A is item button 0).
extern int16_t item_button_count;
extern int16_t item_button_number[kMaxItems];  // its ButtonTable number
extern int16_t item_button_item[kMaxItems];    // its item's index in the page

// Makes page (not checked: callers do) current for current_section and
// draws the page screen alone, over the tabs already in the right bar.
void select_page(int16_t page);
void draw_page_screen();

// All pages back to 0 (tests).
void page_screen_reset();
