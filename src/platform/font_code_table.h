// The table that maps every byte of a text to the current font's glyph for
// it, shared by raster and vector fonts: codes outside first..last take the
// default char's glyph, so the text loops never test ranges.
#pragma once

#include "platform/fon_file.h"

// glyphs[0..header.glyph_count()-1] hold first_char..last_char.
template <class Glyph>
void fill_code_table(const FntFont& header, const Glyph* glyphs, Glyph (&by_code)[256]) {
  const Glyph& fallback = glyphs[header.default_char - header.first_char];
  for (int code = 0; code < 256; ++code)
    by_code[code] = code >= header.first_char && code <= header.last_char ? glyphs[code - header.first_char] : fallback;
}
