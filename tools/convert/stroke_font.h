// Stroke fonts for authors, as hershey.h and stroke_text.h read them: laid
// out for the Windows-1252 code page and written as a .FON library of one
// vector font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fonwriter/fon_writer.h"

namespace convert {

// A vector font at its design size: glyph coordinates are pixels from the
// top-left corner of the cell, y down.
struct StrokeFont {
  std::string face;
  std::string copyright;
  int pixel_height = 0;  // design height of the cell
  int ascent = 0;        // cell top to baseline
  int pixel_width = 0;   // 0: proportional; else every glyph's width
  int first_char = 0, last_char = 0;  // Windows-1252 codes
  int default_char = 0;               // shown for codes the font lacks
  std::vector<fonwriter::StrokeGlyph> glyphs;  // first_char..last_char
};

// A .FON library (NE header, resource table, FONTDIR, one vector FNT of
// version 3) holding the font. `face` replaces the font's own face name
// when given; names longer than 31 bytes are refused.
std::vector<uint8_t> stroke_font_library(const StrokeFont& font, const std::string& face,
                                         const std::string& file_name);

// The library for a font file that is a stroke font source (quire's stroke
// text, or a Hershey file by its .jhf name); nothing for any other file.
std::optional<std::vector<uint8_t>> compile_stroke_font(const std::vector<uint8_t>& bytes,
                                                        const std::string& file_name,
                                                        const std::string& face);

}  // namespace convert
