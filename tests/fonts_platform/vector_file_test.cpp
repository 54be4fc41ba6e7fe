// Vector fonts in .FON files: the bytes the writer lays down where the
// layout notes (docs/vector-fnt.md) put them, the strokes and widths the
// reader gives back, and vector fonts beside raster ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts_platform/font_fixtures.h"
#include "platform/fon_file.h"
#include "platform/fonts.h"
#include "support/machine.h"

namespace {

using fonwriter::StrokeGlyph;

constexpr int kFontsMax = 8;

std::vector<FntFont> find_fonts(const std::vector<uint8_t>& bytes, int* result) {
  std::vector<FntFont> fonts(kFontsMax);
  *result = fon_find_fonts(bytes.data(), bytes.size(), fonts.data(), kFontsMax);
  fonts.resize(*result > 0 ? static_cast<size_t>(*result) : 0);
  return fonts;
}

std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
  return {bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n)};
}

// 'A', a caret of two strokes' worth, and 'B', one dot.
std::vector<StrokeGlyph> caret_and_dot() { return {{7, {{{0, 9}, {3, 0}, {6, 9}}}}, {4, {{{2, 3}}}}}; }

TEST(VectorFileTest, WrittenBytesSitWhereTheLayoutNotesSay) {
  struct Case {
    int version;
    int height;       // above 128: two-byte coordinates
    int pixel_width;  // fixed fonts store no widths in the table
    size_t table;
    std::vector<uint8_t> entries;  // the char table, closing entry included
    std::vector<uint8_t> strokes;  // both glyphs' stroke bytes
  };
  const std::vector<uint8_t> one_byte = {0x80, 0, 9, 3, 0xF7, 3, 9, /* B */ 0x80, 2, 3, 0, 0};
  const std::vector<uint8_t> two_byte = {0x00, 0x80, 0, 0, 9, 0, 3, 0, 0xF7, 0xFF, 3, 0, 9, 0,
                                         /* B */ 0x00, 0x80, 2, 0, 3, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {2, 10, 0, 118, {0, 0, 7, 0, 7, 0, 4, 0, 12, 0, 0, 0}, one_byte},
      {3, 10, 0, 148, {0, 0, 7, 0, 7, 0, 4, 0, 12, 0, 0, 0}, one_byte},
      {3, 130, 0, 148, {0, 0, 7, 0, 14, 0, 4, 0, 24, 0, 0, 0}, two_byte},
      {2, 10, 7, 118, {0, 0, 7, 0, 12, 0}, one_byte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + ", height " + std::to_string(c.height) +
                 ", pixel width " + std::to_string(c.pixel_width));
    std::vector<StrokeGlyph> glyphs = caret_and_dot();
    if (c.pixel_width) glyphs[1].width = c.pixel_width;
    fonwriter::FontDescription font = stroke_font("V", c.height, 8, 'A', glyphs, c.pixel_width);
    font.version = c.version;
    const std::vector<uint8_t> fon = fon_bytes({font});
    const size_t fnt = font_resource_offset(fon, 0);
    EXPECT_EQ(get_le(fon, fnt + 0x00, 2), c.version * 0x100u);
    EXPECT_EQ(get_le(fon, fnt + 0x42, 2), 1u) << "dfType: vector";
    EXPECT_EQ(get_le(fon, fnt + 0x58, 2), static_cast<uint32_t>(c.height));
    EXPECT_EQ(get_le(fon, fnt + 0x5D, 2), 7u) << "dfMaxWidth";
    EXPECT_EQ(slice(fon, fnt + c.table, c.entries.size()), c.entries);
    const size_t bits = get_le(fon, fnt + 0x71, 4);
    EXPECT_EQ(bits, c.table + c.entries.size()) << "dfBitsOffset: the strokes follow the table";
    EXPECT_EQ(slice(fon, fnt + bits, c.strokes.size()), c.strokes);
    EXPECT_EQ(get_le(fon, fnt + 0x69, 4), bits + c.strokes.size()) << "dfFace: after the strokes";

    int result = 0;
    const std::vector<FntFont> fonts = find_fonts(fon, &result);
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(fonts[0].is_vector());
    EXPECT_EQ(fonts[0].coordinate_bytes, c.height > 128 ? 2 : 1);
    EXPECT_EQ(fonts[0].stroke_steps, 5u);
  }
}

TEST(VectorFileTest, StrokesAndWidthsReadBackAsWritten) {
  const std::vector<StrokeGlyph> glyphs = {
      {7, {{{0, 9}, {3, 0}, {6, 9}}, {{1, 6}, {5, 6}}}},
      {0, {}},                                                 // nothing at all
      {5, {{{4, 4}}, {{-2, -3}, {9, 12}}, {{0, 0}, {0, 0}}}},  // a dot, outside the cell, length 0
      {6, {{{5, 1}, {1, 1}, {1, 8}, {5, 8}}}},
  };
  struct Case {
    const char* name;
    int version;
    int height;
    int step;  // every coordinate multiplied by it
  };
  const Case cases[] = {{"version 2", 2, 10, 1}, {"version 3", 3, 10, 1}, {"two-byte coordinates", 3, 200, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StrokeGlyph> scaled = glyphs;
    for (StrokeGlyph& g : scaled)
      for (auto& stroke : g.strokes)
        for (fonwriter::StrokePoint& p : stroke) p.x *= c.step, p.y *= c.step;
    fonwriter::FontDescription font = stroke_font("Strokes", c.height, c.height * 4 / 5, '0', scaled);
    font.version = c.version;
    font.default_char = '3';
    const std::vector<uint8_t> fon = fon_bytes({font});
    int result = 0;
    const std::vector<FntFont> fonts = find_fonts(fon, &result);
    ASSERT_EQ(result, 1);
    const FntFont& f = fonts[0];
    EXPECT_STREQ(f.face, "Strokes");
    EXPECT_EQ(f.pixel_height, c.height);
    EXPECT_EQ(f.first_char, '0');
    EXPECT_EQ(f.last_char, '3');
    EXPECT_EQ(f.default_char, '3');
    EXPECT_EQ(f.average_width, 5);  // (7 + 0 + 5 + 6) / 4, rounded
    for (size_t i = 0; i < scaled.size(); ++i) {
      StrokeGlyph want = scaled[i];
      if (i == 2) want.strokes[2].pop_back();  // a stroke of length 0 is a dot
      EXPECT_EQ(describe(read_back_strokes(fon.data() + f.resource_offset, f, static_cast<int>(i))), describe(want))
          << "glyph " << i;
    }
  }
}

// Steps the coordinates cannot hold, and fonts without room for offsets,
// are refused by the writer rather than written wrong.
TEST(VectorFileTest, WriterRefusesWhatTheFormatCannotHold) {
  std::vector<uint8_t> bytes;
  std::string error;
  fonwriter::FontDescription far = stroke_font("Far", 20, 16, 'A', {{5, {{{0, 0}, {128, 0}}}}});
  EXPECT_FALSE(fonwriter::build_fon({"", {far}}, &bytes, &error));
  EXPECT_NE(error.find("longer than 127 pixels"), std::string::npos) << error;

  fonwriter::FontDescription mixed = far;
  mixed.stroke_glyphs[0].strokes = {{{0, 0}, {127, 0}}};
  mixed.glyphs = {fonwriter::glyph_from_rows({"#"})};
  EXPECT_FALSE(fonwriter::build_fon({"", {mixed}}, &bytes, &error));

  // 40 KiB of steps in one glyph, twice: past the 16-bit offsets.
  StrokeGlyph busy{5, {std::vector<fonwriter::StrokePoint>(20000, {1, 1})}};
  fonwriter::FontDescription big = stroke_font("Big", 20, 16, 'A', {busy, busy});
  EXPECT_FALSE(fonwriter::build_fon({"", {big}}, &bytes, &error));
  EXPECT_NE(error.find("64 KiB"), std::string::npos) << error;
  big.stroke_glyphs.pop_back();
  big.last_char = 'A';
  EXPECT_TRUE(fonwriter::build_fon({"", {big}}, &bytes, &error)) << error;
}

class VectorListTest : public MachineTest {};

// Raster and vector fonts in one file register together, in the file's
// order, and so does a file of vector fonts only.
TEST_F(VectorListTest, VectorFontsRegisterBesideRasterFontsInFileOrder) {
  const std::string mixed = temp_fon({metric_font("Raster One", 10, 5, false),
                                      stroke_font("Vector Two", 20, 16, 'A', caret_and_dot()),
                                      metric_font("Raster Three", 12, 6, true)});
  const std::string vector_only = temp_fon({stroke_font("Only", 30, 24, 'A', caret_and_dot())});
  ASSERT_EQ(register_fonts(vector_only.c_str()), 1);
  ASSERT_EQ(register_fonts(mixed.c_str()), 3);
  struct Want {
    const char* face;
    int type, height;
  };
  const Want want[] = {{"Raster One", 0, 10}, {"Vector Two", 1, 20}, {"Raster Three", 0, 12}, {"Only", 1, 30}};
  for (int n = 1; n <= 4; ++n) {
    ASSERT_EQ(set_font(("n" + std::to_string(n)).c_str()), n);
    FontInfo info;
    get_font_info(&info);
    EXPECT_STREQ(info.face_name, want[n - 1].face) << "n" << n;
    EXPECT_EQ(info.type, want[n - 1].type) << "n" << n;
    EXPECT_EQ(info.pixel_height, want[n - 1].height) << "n" << n;
  }
}

// Font slots of the largest real libraries all fit: 16 files of eight sizes
// each (and so of six), and 16 of the biggest file of fonts-wine.
TEST_F(VectorListTest, SixteenSlotsOfTheLargestLibrariesFit) {
  std::vector<fonwriter::FontDescription> sizes;
  for (int i = 0; i < 8; ++i) sizes.push_back(metric_font("Sizes", 8 + 2 * i, 5, false));
  const std::string eight = temp_fon(sizes);
  sizes.resize(6);
  const std::string six = temp_fon(sizes);
  for (int slot = 0; slot < 16; ++slot) ASSERT_EQ(register_fonts(six.c_str()), 6) << "slot " << slot;
  unregister_fonts();
  for (int slot = 0; slot < 16; ++slot) ASSERT_EQ(register_fonts(eight.c_str()), 8) << "slot " << slot;
  EXPECT_EQ(register_fonts(eight.c_str()), kFontErrorListFull);
  EXPECT_EQ(set_font("n128"), 128);

  std::string largest;
  int per_file = 0;
  for (const std::string& file : wine_font_files()) {
    unregister_fonts();
    const int count = register_fonts(wine_font_path(file).c_str());
    if (count > per_file) largest = file, per_file = count;
  }
  ASSERT_GE(per_file, 3) << "fonts-wine is not installed in " << QUIRE_WINE_FONTS_DIR;
  unregister_fonts();
  for (int slot = 0; slot < 16; ++slot)
    ASSERT_EQ(register_fonts(wine_font_path(largest).c_str()), per_file) << largest << ", slot " << slot;
}

}  // namespace
