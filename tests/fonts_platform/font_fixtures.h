// Fonts for the font tests: small ones made with the .FON writer, the real
// ones of Debian's fonts-wine, and files of them on disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fonwriter/fon_writer.h"
#include "platform/fon_file.h"

// A font whose glyphs are given as rows of text ('#' ink), one glyph per
// character from first_char on; the height is the number of rows.
fonwriter::FontDescription rows_font(const std::string& face, int ascent, int first_char,
                                     const std::vector<std::vector<std::string>>& glyphs);

// A font that only has metrics worth choosing by: one blank glyph for ' '.
// width is the pixel width of a fixed font, the average width otherwise.
fonwriter::FontDescription metric_font(const std::string& face, int height, int width, bool fixed);

// A vector font of stroke glyphs, one per character from first_char on, at
// the design height given; proportional unless pixel_width is set.
fonwriter::FontDescription stroke_font(const std::string& face, int height, int ascent, int first_char,
                                       const std::vector<fonwriter::StrokeGlyph>& glyphs,
                                       int pixel_width = 0);

// Glyph `index` of a vector font as the platform's reader gives it back:
// its width, and its steps joined into polylines in cell coordinates (a
// pen-up step starts a polyline; a dot, a point and a step of (0, 0), comes
// back as one point).
fonwriter::StrokeGlyph read_back_strokes(const uint8_t* fnt, const FntFont& font, int index);

// A stroke glyph as text for comparisons: "w7: 0,9 3,0 6,9 | 1,6 5,6".
std::string describe(const fonwriter::StrokeGlyph& glyph);

// The bytes of a .FON file holding these fonts (the test fails on error).
std::vector<uint8_t> fon_bytes(const std::vector<fonwriter::FontDescription>& fonts);

// Writes bytes to a fresh temporary file (deleted at the end of the case)
// and returns its name.
std::string temp_file(const std::vector<uint8_t>& bytes);
std::string temp_fon(const std::vector<fonwriter::FontDescription>& fonts);

// A whole file; empty when it cannot be read.
std::vector<uint8_t> read_bytes(const std::string& path);

// The .FON files of fonts-wine, by file name, sorted.
std::vector<std::string> wine_font_files();
std::string wine_font_path(const std::string& file_name);

// What wine_fonts_golden.py, a reader written apart from this one in
// Python, found in the fonts-wine files: every raster font, and a few glyphs
// as rows of text ('#' ink).
struct WineFont {
  const char* file;
  int index;  // among the file's fonts, in resource order
  int version;
  const char* face;
  int pixel_height, ascent, pixel_width, average_width;
  int first, last, default_char, charset, weight, italic;
  int widths[5];  // of kWineProbe's characters
  int ink;        // set pixels of all glyphs inside their widths
};
struct WineGlyph {
  const char* file;
  int index;
  char character;
  std::vector<std::string> rows;
};
constexpr const char* kWineProbe = "AWi @";
extern const std::vector<WineFont> kWineFonts;
extern const std::vector<WineGlyph> kWineGlyphs;

// Little-endian access to a built or read file, for patching.
uint32_t get_le(const std::vector<uint8_t>& bytes, size_t at, int size);
void put_le(std::vector<uint8_t>* bytes, size_t at, int size, uint32_t value);

// Where the n-th FONT resource (from 0) of a .FON file starts.
size_t font_resource_offset(const std::vector<uint8_t>& fon, int n);
