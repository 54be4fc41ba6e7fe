// A text object drawn into a rectangle of the section or page screen, in the
// fonts and colours its escapes ask for.
#pragma once

#include <cstdint>

// Draws the text at `offset` (`size` bytes) into the box (x, y)-(x + width,
// y + height), lines `default_line_height` apart until a font escape gives
// the font's own height. Returns 1 when the text ran past the bottom of the
// box, and when the box is narrower than "W" (nothing is drawn then);
// 0 when the whole text was laid out or was stopped (a bad font or ink, a
// character wider than the box, no program file). An overflowing box with a
// letter index of 0 or more, more than 14 high and 70 wide gets the more
// strip naming Alt and the letter "A" + letter_index.
int16_t draw_text_box(uint32_t offset, uint32_t size, int16_t default_line_height, int16_t x,
                      int16_t y, int16_t width, int16_t height, int16_t letter_index);
