// The bevelled tab ends drawn from character art, the two tab shapes and the
// photo strip of a photo item.
#pragma once

#include <cstdint>

enum Glyph {
  kGlyphSectionLeft = 0,   // 8 x 16
  kGlyphSectionRight = 1,  // 8 x 16
  kGlyphPageTop = 2,       // 16 x 8
  kGlyphPageBottom = 3,    // 16 x 8
};

// 0..15 for "0".."9" and "A".."F" in either case, 16 (transparent) otherwise.
int16_t glyph_colour(char character);
void draw_glyph(Glyph glyph, int16_t x, int16_t y);
void draw_section_tab(int16_t x, const char* label);
void draw_page_tab(int16_t y, char letter);
int16_t draw_photo_button(int16_t x, int16_t y, int16_t w, int16_t h, int16_t index);
