/*
 * Draws test fonts pixel by pixel in memory and writes each one as a .FON file the first time it
 * is asked for. A request looks its path up in a static table; if the entry is empty, the font is
 * described, written into one shared temporary folder, and its path kept. Callers get references
 * to those static entries, which stay valid while further fonts are made.
 */
#include "text/test_fonts.h"

#include <map>
#include <stdexcept>
#include <vector>

#include "fonwriter/fon_writer.h"
#include "support/program_file.h"

namespace {

// A negative ink_column fills the whole glyph; a column at or past the width matches no pixel and
// leaves it blank, as 99 does for the 8 wide space.
fonwriter::Glyph glyph(int width, int height, int ink_column) {
  fonwriter::Glyph g;
  g.width = width;
  g.pixels.assign(static_cast<size_t>(width * height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (ink_column < 0 || x == ink_column) g.pixels[static_cast<size_t>(y * width + x)] = 1;
  return g;
}

fonwriter::FontDescription font(const char* face, int height, int ascent) {
  fonwriter::FontDescription f;
  f.face = face;
  f.pixel_height = height;
  f.ascent = ascent;
  f.first_char = 32;
  f.last_char = 255;
  return f;
}

fonwriter::FontDescription describe(TestFont which) {
  if (which == TestFont::kTall) {
    fonwriter::FontDescription f = font("Tall", 14, 11);
    for (int c = f.first_char; c <= f.last_char; ++c) {
      if (c == ' ')
        f.glyphs.push_back(glyph(8, 14, 99));
      else if (c == '#')
        f.glyphs.push_back(glyph(100, 14, -1));
      else
        f.glyphs.push_back(glyph(8, 14, tall_ink_column(static_cast<unsigned char>(c))));
    }
    return f;
  }
  const int wide = which == TestFont::kWideW ? 'W' : 'M';
  fonwriter::FontDescription f = font(which == TestFont::kWideW ? "WideW" : "WideM", 10, 8);
  for (int c = f.first_char; c <= f.last_char; ++c)
    f.glyphs.push_back(glyph(c == wide ? 621 : 8, 10, 2));
  return f;
}

TempFolder& font_folder() {
  static TempFolder folder;
  return folder;
}

fonwriter::FontDescription code_font(int height) {
  fonwriter::FontDescription f = font(kCodeFace, height, height - 2);
  for (int c = f.first_char; c <= f.last_char; ++c) {
    fonwriter::Glyph g;
    g.width = 8;
    g.pixels.assign(static_cast<size_t>(8 * height), 0);
    if (c != ' ') {
      for (int y = 0; y < height; ++y) g.pixels[static_cast<size_t>(y * 8)] = 1;
      // Row 1 starts at index 8, so bit k lands at 8 + 1 + k: "A" (65, bits 0 and 6) gets ink at x
      // = 1 and x = 7. Bit 7 is left out, so 65 and 193 look the same.
      for (int bit = 0; bit < 7; ++bit)
        if (c & (1 << bit)) g.pixels[static_cast<size_t>(8 + 1 + bit)] = 1;
    }
    f.glyphs.push_back(g);
  }
  return f;
}

std::string write_font(const std::string& name, const fonwriter::FontDescription& description) {
  const std::string path = font_folder().path() + "/" + name;
  std::string error;
  if (!fonwriter::write_fon(path, {.module_name = "", .fonts = {description}}, &error))
    throw std::runtime_error(error);
  return path;
}

}  // namespace

const std::string& code_font_file(int height) {
  static std::map<int, std::string> paths;
  std::string& path = paths[height];
  // A failed write throws before the assignment, so the entry stays empty and the next request
  // tries again.
  if (path.empty()) path = write_font("code" + std::to_string(height) + ".fon", code_font(height));
  return path;
}

const std::string& test_font_file(TestFont which) {
  static std::string paths[3];
  std::string& path = paths[static_cast<int>(which)];
  if (path.empty()) path = write_font("font" + std::to_string(static_cast<int>(which)) + ".fon", describe(which));
  return path;
}
