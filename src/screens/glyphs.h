// The bevelled tab ends drawn from character art, the two tab shapes and the
// photo strip of a photo item. All of it draws in the 640x480 mode.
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

// Top-left pixel at (x, y); transparent pixels are left as they are. Sets the
// colour for every pixel, so the colour afterwards is the last pixel's.
void draw_glyph(Glyph glyph, int16_t x, int16_t y);

// A section tab whose white body starts at column x of the bottom bar; it
// covers columns x - 8 to x + 79 and rows 463 to 478. Leaves colour 0.
void draw_section_tab(int16_t x, const char* label);

// A page tab whose white body ends at row y of the right bar; it covers
// columns 623 to 638 and rows y - 18 to y + 8. Leaves colour 0.
void draw_page_tab(int16_t y, char letter);

// The grey strip along the bottom of a photo item's rectangle, labelled with
// the Alt letter "A" + index (0..15) of its item button, in the current
// font. Leaves the viewport at the item's rectangle. Returns 1.
int16_t draw_photo_button(int16_t x, int16_t y, int16_t w, int16_t h, int16_t index);
