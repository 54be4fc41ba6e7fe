// Windows .FON raster and vector fonts: the font list, font selection and
// text output.
//
// The font list holds up to kFontListCapacity fonts in list order. Each
// entry keeps the font's metrics and where its FONT resource lies in its
// registered file; the glyphs themselves are read only when set_font makes
// the font current, and only the current font's glyphs are held. Fonts of
// one file keep the file's resource order among themselves. A vector font
// is current at the size set_font chose it at (VectorScale in
// font_selection.h), and out_text, text_width and get_font_info give that
// size's figures.
//
// Without a current font (at the start, after unregister_fonts, or when no
// font was ever chosen) out_text draws nothing and leaves the position
// alone, text_width is 0 and get_font_info gives an all-zero record.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// Negative results of register_fonts (and of set_font, see there).
constexpr int kFontErrorOpen = -1;       // the file cannot be opened or read
constexpr int kFontErrorFormat = -2;     // not a font library, or damaged
constexpr int kFontErrorNoFonts = -3;    // a font library without fonts
constexpr int kFontErrorListFull = -4;   // the font list has no room left
constexpr int kFontNoMatch = -5;         // set_font: no font fits the options

// The list holds at most kFontListCapacity fonts, and register_fonts keeps
// names of up to kFontPathCapacity bytes with their NUL, refusing a longer
// one with kFontErrorOpen (machine.h).

// Largest .FON file register_fonts reads; a larger one is kFontErrorFormat.
// Real font libraries are tens of kilobytes.
constexpr long kFontFileMaxBytes = 4L << 20;

// Filled by get_font_info for the current font.
struct FontInfo {
  int16_t type = 0;          // 0 raster, 1 vector
  int16_t ascent = 0;        // pixels from the cell top to the baseline
  int16_t pixel_width = 0;   // 0 for proportional fonts
  int16_t pixel_height = 0;  // cell height in pixels
  int16_t average_width = 0;
  char file_name[81] = {};   // the registered file, cut to 80 bytes
  char face_name[32] = {};
};

// Reads the .FON file and puts all its fonts at the head of the font
// list, before every font registered earlier, in the file's order. Returns
// the number of fonts added, or one of the negative codes; on failure the
// list is unchanged (a file whose fonts do not all fit adds none). Damaged
// fonts in an otherwise sound file are left out.
int register_fonts(const char* file_name);

// Forgets every registered font and the current font's data.
void unregister_fonts();

// Chooses the current font by an option string (t'name' hN wN nN b f p r v,
// either case, blanks ignored; the rules are in font_selection.h) and reads
// the chosen font's glyphs again from its registered file, replacing the
// previous font's. Returns the font's position in the list from 1, or a
// negative value when nothing was chosen, and then the current font stays
// as it was: kFontNoMatch when no font fits, kFontErrorOpen when the file
// cannot be read any more (deleted, cut short), kFontErrorFormat when what
// it holds now is no longer a sound font.
int set_font(const char* options);

void get_font_info(FontInfo* info);

// Draws text in the current font and colour with the current position at the
// top-left of the first character cell, and advances the position by the
// text's width. Only set glyph pixels are drawn, clipped to the viewport; a
// vector font's glyphs are stroked with one-pixel lines as line_to draws
// them. Bytes are unsigned character codes; codes the font lacks are drawn
// with its default character.
void out_text(const char* text);

// Width in pixels of the text in the current font; 0 for the empty text.
int text_width(const char* text);

// The current font's advance width of every byte value, into widths[256],
// when text_width of any text is the sum of its bytes' widths: true. false
// when the font measures otherwise (widths untouched).
bool text_byte_widths(uint32_t* widths);
