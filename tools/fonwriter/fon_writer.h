// Writing Windows .FON font libraries from fonts described in memory: an MZ
// stub, an NE header, a resource table with one FONTDIR and one FONT
// resource per font, and each font as a raster or vector FNT of version 3
// (or 2). docs/vector-fnt.md describes the vector layout.
//
// Used by the tests to make fonts of exactly the shape a case needs, and by
// the authoring tool to turn bitmap fonts into the files an issue carries.
//
//   FontDescription font;
//   font.face = "Test";
//   font.pixel_height = 14;
//   font.ascent = 11;
//   font.first_char = 'A';
//   font.last_char = 'B';
//   font.glyphs = {glyph_from_rows({"#.", ".#", ...}), ...};  // 14 rows each
//   std::vector<uint8_t> bytes;
//   std::string error;
//   if (!build_fon({.fonts = {font}}, &bytes, &error)) ...
//
// A vector font gives kind = FontKind::kVector and stroke_glyphs in place
// of glyphs: each glyph's strokes as polylines in cell coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fonwriter {

// One glyph: `width` pixels wide, the font's pixel height tall; `pixels`
// holds width * height bytes, row after row, nonzero for ink.
struct Glyph {
  int width = 0;
  std::vector<uint8_t> pixels;
};

// A glyph drawn as text rows, '#' (or any character but '.' and ' ') for ink;
// all rows as long as the first, which gives the width.
Glyph glyph_from_rows(const std::vector<std::string>& rows);

// A point of a stroke glyph: pixels from the top-left corner of the cell at
// the font's design size, y down; points may lie outside the cell.
struct StrokePoint {
  int x = 0, y = 0;
};

// One vector glyph: an advance width and strokes, each a polyline drawn
// from point to point (a stroke of one point draws a dot). The strokes are
// stored in the order given, each starting with a pen-up move.
struct StrokeGlyph {
  int width = 0;
  std::vector<std::vector<StrokePoint>> strokes;
};

enum class FontKind { kRaster, kVector };

struct FontDescription {
  FontKind kind = FontKind::kRaster;
  int version = 3;  // 3 (32-bit glyph offsets) or 2 (16-bit, under 64 KiB)
  std::string face = "Test";
  std::string copyright;
  int pixel_height = 0;
  int ascent = 0;
  int points = 0;  // 0: pixel_height * 72 / vertical_dpi
  int vertical_dpi = 96;
  int horizontal_dpi = 96;
  int internal_leading = 0;
  int external_leading = 0;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  int weight = 400;
  int charset = 0;
  int family = 0x20;  // high nibble of the pitch and family byte
  // Fixed fonts give their one width here and every glyph must have it;
  // 0 makes a proportional font. For a vector font these are the design
  // size's figures: pixel_height is its design height.
  int pixel_width = 0;
  int average_width = -1;  // -1: the mean of the glyph widths, rounded
  int max_width = -1;      // -1: the widest glyph
  // Character codes, all absolute; glyphs (raster) or stroke_glyphs
  // (vector) hold last - first + 1 of them.
  int first_char = 32;
  int last_char = 32;
  int default_char = -1;  // -1: first_char
  int break_char = -1;    // -1: first_char
  std::vector<Glyph> glyphs;
  std::vector<StrokeGlyph> stroke_glyphs;
};

struct FonDescription {
  std::string module_name;  // empty: the first font's face
  std::vector<FontDescription> fonts;
};

// The FNT bytes of one font, as a FONT resource holds them.
bool build_fnt(const FontDescription& font, std::vector<uint8_t>* out, std::string* error);

// A whole .FON file. On failure *error says which font and what is wrong.
bool build_fon(const FonDescription& library, std::vector<uint8_t>* out, std::string* error);

// build_fon, written to a file.
bool write_fon(const std::string& path, const FonDescription& library, std::string* error);

}  // namespace fonwriter
