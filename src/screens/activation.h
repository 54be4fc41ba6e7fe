// Turns a button number into an action: section and page tabs, item buttons
// that open the photo viewer or the text reader, and the viewers' buttons.
#pragma once

#include <cstdint>

extern int16_t viewer_mode;  // 1 text reader, 2 photo viewer
extern int16_t viewer_done;
extern int32_t text_page_count;
extern int32_t text_page;

void activate_button(int16_t number);

// Viewer state as at program start (tests).
void activation_reset();
