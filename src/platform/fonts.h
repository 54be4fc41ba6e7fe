// Windows .FON raster fonts: the font list, font selection and text output.
#pragma once

#include <cstdint>

// Negative results of register_fonts.
constexpr int kFontErrorOpen = -1;       // the file cannot be opened or read
constexpr int kFontErrorFormat = -2;     // not a font library, or damaged
constexpr int kFontErrorNoFonts = -3;    // a font library without raster fonts
constexpr int kFontErrorListFull = -4;   // the font list has no room left

// Filled by get_font_info for the current font.
struct FontInfo {
  int16_t type = 0;          // 0 raster
  int16_t ascent = 0;        // pixels from the cell top to the baseline
  int16_t pixel_width = 0;   // 0 for proportional fonts
  int16_t pixel_height = 0;  // cell height in pixels
  int16_t average_width = 0;
  char file_name[81] = {};
  char face_name[32] = {};
};

// Reads the .FON file and puts all its raster fonts at the head of the font
// list. Returns the number of fonts added, or one of the negative codes.
int register_fonts(const char* file_name);

// Forgets every registered font and its loaded data.
void unregister_fonts();

// Chooses the current font by an option string (t'name' hN wN nN b f p r v,
// either case, blanks ignored) and reads its glyph data again from its file.
// Returns the font's position in the list from 1, or a negative value when
// nothing was chosen (the current font then stays as it was).
int set_font(const char* options);

void get_font_info(FontInfo* info);

// Draws text in the current font and colour with the current position at the
// top-left of the first character cell, and advances the position.
void out_text(const char* text);

// Width in pixels of the text in the current font; 0 for the empty text.
int text_width(const char* text);

// Back to no fonts at all (tests).
void fonts_reset();
