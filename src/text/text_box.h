// A text object drawn into a rectangle of the section or page screen.
#pragma once

#include <cstdint>

// 1 when the text did not fit (or the box is narrower than "W"), else 0.
// letter_index names the more strip's Alt letter; -1 draws no strip.
int16_t draw_text_box(uint32_t offset, uint32_t size, int16_t default_line_height, int16_t x,
                      int16_t y, int16_t width, int16_t height, int16_t letter_index);
