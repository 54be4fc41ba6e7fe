// The full-screen text reader: a frame, a red key bar whose five keys are
// also buttons, and one page of a text in colour 0 on white, 620 wide and
// 450 high, in the font of the text's leading font escape. Colours in the
// text are ignored.
#pragma once

#include <cstdint>

// Draws the reader screen and the text's first page straight from the text
// (offset, size), right after paginate_text for the same text. Registers six
// viewer buttons from button_count on: the whole screen, then HOME, PAGE UP,
// PAGE DOWN, END and ESC=EXIT, and sets viewer_mode to 1. Returns 1 when the
// page filled before the text ended (the key loop does not use it).
int16_t open_text_reader(uint32_t offset, uint32_t size);

// Clears the page area and draws page `page` (0 .. page count - 1), found
// through the spill file. A page beyond the last record ends the run.
int16_t show_text_page(int32_t page);
