// BDF bitmap fonts (the X11 text format), read into character cells laid
// out for the Windows-1252 code page, ready to be written as a .FON file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace convert {

struct CellGlyph {
  int width = 0;                // advance and cell width in pixels
  std::vector<uint8_t> pixels;  // width * cell height, rows top down, 1 = ink
};

struct CellFont {
  std::string face;             // family name
  std::string copyright;
  int pixel_height = 0;         // cell height: ascent + descent
  int ascent = 0;
  int point_size = 0;
  bool bold = false, italic = false;
  int first_char = 0, last_char = 0;  // Windows-1252 codes
  int default_char = 0;               // shown for codes the font lacks
  std::vector<CellGlyph> glyphs;      // first_char..last_char
  const CellGlyph& glyph(int code) const { return glyphs[static_cast<size_t>(code - first_char)]; }
};

// Throws ConvertError "FILE:LINE: message" for text that is no BDF font,
// and "FILE: message" for a font with none of the code page's characters.
CellFont parse_bdf(const std::string& text, const std::string& file_name);

// A .FON font library (NE header, resource table, FONTDIR, one FNT of
// version 3) holding the font. `face` replaces the font's family name when
// given; face names longer than 31 bytes are refused.
std::vector<uint8_t> font_library(const CellFont& font, const std::string& face,
                                  const std::string& file_name);

// parse_bdf and font_library in one step.
std::vector<uint8_t> compile_bdf(const std::string& text, const std::string& file_name,
                                 const std::string& face = "");

}  // namespace convert
