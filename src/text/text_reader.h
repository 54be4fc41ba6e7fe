// The full-screen text reader: a frame, a red key bar whose five keys are
// also buttons, and one page of a text in colour 0 on white, 620 wide and
// 450 high, in the font of the text's leading font escape. Colours in the
// text are ignored.
#pragma once

#include <cstdint>

// The red key bar's keys, left to right: HOME, PAGE UP, PAGE DOWN, END and
// ESC=EXIT. Each outline is also the key's button; whoever runs the reader
// registers them, after a button over the whole screen.
struct ReaderKey {
  const char* label;
  int x1, y1, x2, y2;  // outline; the fill is one pixel inside
  int label_x;
};
constexpr int kReaderKeyCount = 5;
extern const ReaderKey kReaderKeys[kReaderKeyCount];

// Draws the reader screen and the text's first page straight from the text
// (offset, size), right after paginate_text for the same text. Returns 1
// when the page filled before the text ended (the key loop does not use it).
int16_t open_text_reader(uint32_t offset, uint32_t size);

// Clears the page area and draws page `page` (0 .. page count - 1), found
// through the spill file. A page beyond the last record ends the run.
int16_t show_text_page(int32_t page);
