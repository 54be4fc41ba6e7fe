/*
 * Makes the fonts the tests run on and gives access to their bytes. The *_font functions only fill
 * in a description; fon_bytes passes descriptions through the writer, and temp_fon puts the result
 * on disk for code that takes a path. get_le, put_le and font_resource_offset then find and patch
 * fields in such bytes. Failures inside these helpers are recorded as non-fatal test failures, so
 * a helper still returns and its caller runs on.
 */
#include "fonts_platform/font_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fonts_platform/wine_fonts_golden.inc"
#include "platform/fnt_strokes.h"
#include "platform/runtime.h"

// The rows come from the generated include as macros. Both vectors are filled during static
// initialization, so another file's static initializers must not rely on them.
const std::vector<WineFont> kWineFonts = {QUIRE_WINE_FONT_ROWS};
const std::vector<WineGlyph> kWineGlyphs = {QUIRE_WINE_GLYPH_ROWS};

fonwriter::FontDescription rows_font(const std::string& face, int ascent, int first_char,
                                     const std::vector<std::vector<std::string>>& glyphs) {
  fonwriter::FontDescription f;
  f.face = face;
  // The first glyph sets the height for the whole font, so the others need the same number of
  // rows. The check for an empty list keeps glyphs[0] from being read.
  f.pixel_height = glyphs.empty() ? 1 : static_cast<int>(glyphs[0].size());
  f.ascent = ascent;
  f.first_char = first_char;
  // Inclusive: three glyphs from 'A' end at 'C'.
  f.last_char = first_char + static_cast<int>(glyphs.size()) - 1;
  for (const auto& rows : glyphs) f.glyphs.push_back(fonwriter::glyph_from_rows(rows));
  return f;
}

fonwriter::FontDescription metric_font(const std::string& face, int height, int width, bool fixed) {
  fonwriter::FontDescription f;
  f.face = face;
  f.pixel_height = height;
  // Integer arithmetic rounds down: height 10 gives ascent 7, and height 13 gives 9.
  f.ascent = height * 3 / 4;
  f.pixel_width = fixed ? width : 0;
  f.average_width = width;
  // The range must cover exactly the one glyph below, as the writer checks the glyph count against
  // it.
  f.first_char = f.last_char = ' ';
  f.glyphs = {{width, std::vector<uint8_t>(static_cast<size_t>(width * height), 0)}};
  return f;
}

fonwriter::FontDescription stroke_font(const std::string& face, int height, int ascent, int first_char,
                                       const std::vector<fonwriter::StrokeGlyph>& glyphs, int pixel_width) {
  fonwriter::FontDescription f;
  // The kind goes with stroke_glyphs; the raster list, glyphs, stays empty here.
  f.kind = fonwriter::FontKind::kVector;
  f.face = face;
  f.pixel_height = height;
  f.ascent = ascent;
  f.pixel_width = pixel_width;
  f.first_char = first_char;
  f.last_char = first_char + static_cast<int>(glyphs.size()) - 1;
  f.stroke_glyphs = glyphs;
  return f;
}

fonwriter::StrokeGlyph read_back_strokes(const uint8_t* fnt, const FntFont& font, int index) {
  const FntVectorGlyph g = fnt_vector_glyph(fnt, font, index);
  fonwriter::StrokeGlyph out;
  out.width = g.width;
  FntStrokeReader reader(fnt + g.offset, g.length, font.coordinate_bytes);
  FntStrokeStep step;
  int x = 0, y = 0;
  while (reader.next(&step)) {
    // Steps are relative, so x and y carry on across pen-ups. Steps up (0,9), down (3,-9), down
    // (3,9) give the polyline 0,9 3,0 6,9.
    if (step.pen_up || out.strokes.empty()) out.strokes.push_back({});
    // Reached only when the glyph's very first step has the pen down: the line then starts at the
    // origin, which no step has recorded.
    if (!step.pen_up && out.strokes.back().empty()) out.strokes.back().push_back({x, y});
    x += step.dx, y += step.dy;
    out.strokes.back().push_back({x, y});
  }
  // Checked after the loop because the loop's end alone does not tell a complete glyph from a
  // damaged one.
  EXPECT_FALSE(reader.damaged());
  // A dot arrives as two equal points. Only strokes of exactly two points are reduced; repeated
  // points in longer ones stay visible to comparisons.
  for (auto& stroke : out.strokes)
    if (stroke.size() == 2 && stroke[0].x == stroke[1].x && stroke[0].y == stroke[1].y) stroke.pop_back();
  return out;
}

std::string describe(const fonwriter::StrokeGlyph& glyph) {
  std::string out = "w" + std::to_string(glyph.width) + ":";
  for (size_t s = 0; s < glyph.strokes.size(); ++s) {
    if (s > 0) out += " |";
    for (const fonwriter::StrokePoint& p : glyph.strokes[s]) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return out;
}

std::vector<uint8_t> fon_bytes(const std::vector<fonwriter::FontDescription>& fonts) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(fonwriter::build_fon({"", fonts}, &bytes, &error)) << error;
  return bytes;
}

std::string temp_file(const std::vector<uint8_t>& bytes) {
  char name[kTempNameCapacity];
  OwnedFile out;
  EXPECT_EQ(make_temp_file(name, sizeof name, &out), TempFileMade::kMade);
  // Skipped for empty input, where data() may be null; the file then simply stays empty.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out.get());
  return name;
}

std::string temp_fon(const std::vector<fonwriter::FontDescription>& fonts) {
  return temp_file(fon_bytes(fonts));
}

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take every byte as it is, without skipping white space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> wine_font_files() {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec passed, a missing directory gives an empty range instead of an exception, and the
  // caller can report that fonts-wine is not installed.
  for (const auto& entry : std::filesystem::directory_iterator(QUIRE_WINE_FONTS_DIR, ec))
    if (entry.path().extension() == ".fon") names.push_back(entry.path().filename().string());
  // Directory order is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

std::string wine_font_path(const std::string& file_name) {
  return std::string(QUIRE_WINE_FONTS_DIR) + "/" + file_name;
}

uint32_t get_le(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t v = 0;
  // Goes from the highest byte down: 34 12 becomes 0x12, then 0x1234. at() throws on an offset
  // past the end, so a wrong offset in a test cannot read stray memory. size may be at most 4.
  for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes.at(at + static_cast<size_t>(i));
  return v;
}

void put_le(std::vector<uint8_t>* bytes, size_t at, int size, uint32_t value) {
  // Bytes of value beyond size are dropped; 0x100 in two bytes is written as 00 01.
  for (int i = 0; i < size; ++i) bytes->at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

size_t font_resource_offset(const std::vector<uint8_t>& fon, int n) {
  // The DOS header holds the NE header's position at 0x3C.
  const size_t ne = get_le(fon, 0x3C, 4);
  const size_t table = ne + get_le(fon, ne + 0x24, 2);
  const int shift = static_cast<int>(get_le(fon, table, 2));
  // Each type is an 8-byte header followed by 12 bytes per resource, and a type id of 0 ends the
  // table. With a single FONTDIR entry first, the next type starts 20 bytes further on.
  for (size_t at = table + 2; get_le(fon, at, 2) != 0;) {
    const uint32_t type = get_le(fon, at, 2), count = get_le(fon, at + 2, 2);
    at += 8;
    // 0x8008 is the FONT type. The && keeps n from counting down on entries of other types: for n
    // = 1 the first FONT lowers it to 0 and the second one matches.
    for (uint32_t i = 0; i < count; ++i, at += 12)
      if (type == 0x8008 && n-- == 0) return static_cast<size_t>(get_le(fon, at, 2)) << shift;
  }
  // Does not stop the caller, which goes on with offset 0, the start of the file.
  ADD_FAILURE() << "no such FONT resource";
  return 0;
}
