// The .FON reader against real font libraries and against files made by the
// writer, including the irregular corners real files have.
#include "platform/fon_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fonts_platform/font_fixtures.h"

namespace {

constexpr int kFontsMax = 8;

// The vector gets all kFontsMax slots before the call because fon_find_fonts writes through the
// raw pointer; afterwards it is cut to the number found. A result that is not positive gives an
// empty vector, so callers assert on *result before they index.
std::vector<FntFont> find_fonts(const std::vector<uint8_t>& bytes, int* result) {
  std::vector<FntFont> fonts(kFontsMax);
  *result = fon_find_fonts(bytes.data(), bytes.size(), fonts.data(), kFontsMax);
  fonts.resize(*result > 0 ? static_cast<size_t>(*result) : 0);
  return fonts;
}

}  // namespace

TEST(FonFileTest, WineFontsReadAsTheIndependentReaderSaw) {
  std::set<std::string> files_in_table;
  for (const WineFont& want : kWineFonts) files_in_table.insert(want.file);
  // The table covers every font file the package installs.
  const std::vector<std::string> files = wine_font_files();
  ASSERT_FALSE(files.empty()) << "fonts-wine is not installed in " << QUIRE_WINE_FONTS_DIR;
  // Comparing as sets catches both directions: an installed file the table lacks and a table row
  // whose file is gone. A file with several fonts has several rows, which the set folds into one
  // name.
  EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), files_in_table);

  for (const WineFont& want : kWineFonts) {
    SCOPED_TRACE(std::string(want.file) + " font " + std::to_string(want.index));
    const std::vector<uint8_t> bytes = read_bytes(wine_font_path(want.file));
    int result = 0;
    const std::vector<FntFont> fonts = find_fonts(bytes, &result);
    // Fatal on purpose: fonts holds exactly result entries, so the index on the next line is valid
    // only once this has passed.
    ASSERT_GT(result, want.index);
    const FntFont& f = fonts[static_cast<size_t>(want.index)];
    EXPECT_EQ(f.version, want.version);
    EXPECT_STREQ(f.face, want.face);
    EXPECT_EQ(f.pixel_height, want.pixel_height);
    EXPECT_EQ(f.ascent, want.ascent);
    EXPECT_EQ(f.pixel_width, want.pixel_width);
    EXPECT_EQ(f.average_width, want.average_width);
    EXPECT_EQ(f.first_char, want.first);
    EXPECT_EQ(f.last_char, want.last);
    EXPECT_EQ(f.default_char, want.default_char);
    EXPECT_EQ(f.charset, want.charset);
    EXPECT_EQ(f.weight, want.weight);
    EXPECT_EQ(f.italic, want.italic);
    const char* probe = kWineProbe;
    for (int i = 0; i < 5; ++i) {
      // Glyphs are indexed from the font's first character, not by code: with first_char 32, 'A'
      // (65) is glyph 33. The resource pointer must match the font, since a file can hold several.
      const FntGlyph g = fnt_glyph(bytes.data() + f.resource_offset, f, probe[i] - f.first_char);
      EXPECT_EQ(g.width, want.widths[i]) << "width of '" << probe[i] << "'";
    }
  }
}

// Both FNT versions, written and read back: every header field the reader
// keeps and every glyph's bits.
TEST(FonFileTest, WriterFontsRoundTripInBothVersions) {
  for (int version : {2, 3}) {
    SCOPED_TRACE("version " + std::to_string(version));
    // Pixel height 14 and ascent 11, glyphs of one and of three strips.
    fonwriter::FontDescription a;
    a.version = version;
    a.face = "Round Trip";
    a.first_char = 'A';
    a.last_char = 'B';
    a.pixel_height = 14;
    a.ascent = 11;
    a.weight = 700;
    a.italic = true;
    a.charset = 204;
    a.default_char = 'B';
    a.break_char = 'A';
    for (int w : {2, 17}) {
      fonwriter::Glyph g{w, {}};
      // Since 7 leaves 1 when divided by 3, and both 2 and 17 leave 2, ink falls where i % 3 is 1.
      // Neither width is a multiple of 3, so the pattern shifts from row to row and a mixed-up row
      // or strip shows. For width 2 the first rows are ".#", ".." and "#.".
      for (int i = 0; i < w * 14; ++i) g.pixels.push_back((i * 7 + w) % 3 == 0);
      a.glyphs.push_back(g);
    }
    // A second font of another height and pitch shows that the reader keeps the two resources
    // apart.
    fonwriter::FontDescription b = metric_font("Fixed", 9, 6, true);
    b.version = version;
    const std::vector<uint8_t> bytes = fon_bytes({a, b});

    int result = 0;
    const std::vector<FntFont> fonts = find_fonts(bytes, &result);
    ASSERT_EQ(result, 2);
    const FntFont& f = fonts[0];
    EXPECT_EQ(f.version, version == 3 ? 0x300 : 0x200);
    EXPECT_STREQ(f.face, "Round Trip");
    EXPECT_EQ(f.pixel_height, 14);
    EXPECT_EQ(f.ascent, 11);
    EXPECT_EQ(f.pixel_width, 0);
    EXPECT_EQ(f.average_width, 10);  // (2 + 17) / 2 rounded
    // The description sets no maximum; 17 has to come from the wider of the two glyphs.
    EXPECT_EQ(f.max_width, 17);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.charset, 204);
    EXPECT_EQ(f.first_char, 'A');
    EXPECT_EQ(f.last_char, 'B');
    EXPECT_EQ(f.default_char, 'B');
    EXPECT_EQ(f.break_char, 'A');
    // Width 2 needs one strip of 8 columns and width 17 needs three, each strip taking one byte
    // per row: 4 * 14 = 56 bytes.
    EXPECT_EQ(f.glyph_bytes, (1u + 3u) * 14u);
    const uint8_t* fnt = bytes.data() + f.resource_offset;
    for (int i = 0; i < 2; ++i) {
      const fonwriter::Glyph& want = a.glyphs[static_cast<size_t>(i)];
      const FntGlyph g = fnt_glyph(fnt, f, i);
      ASSERT_EQ(g.width, want.width);
      for (int y = 0; y < 14; ++y)
        for (int x = 0; x < want.width; ++x) {
          // A glyph is stored strip by strip, each strip holding its 14 rows from top to bottom,
          // with the leftmost pixel in the high bit. Pixel (16, 3) is therefore in strip 2, at
          // byte 2 * 14 + 3 = 31, bit 7. The offset counts from the start of the FNT resource,
          // hence fnt and not the file's first byte.
          const int bit = fnt[g.offset + static_cast<size_t>(x / 8 * 14 + y)] >> (7 - x % 8) & 1;
          ASSERT_EQ(bit, want.pixels[static_cast<size_t>(y * want.width + x)] ? 1 : 0)
              << "glyph " << i << " pixel " << x << "," << y;
        }
    }
    EXPECT_STREQ(fonts[1].face, "Fixed");
    EXPECT_EQ(fonts[1].pixel_width, 6);
  }
}

// A face name may run to the very end of its resource with no NUL.
TEST(FonFileTest, FaceEndingWithTheResourceNeedsNoNul) {
  for (int version : {2, 3}) {
    fonwriter::FontDescription font = metric_font("Edge", 8, 4, false);
    font.version = version;
    std::vector<uint8_t> fnt;
    std::string error;
    ASSERT_TRUE(fonwriter::build_fnt(font, &fnt, &error)) << error;
    // Makes sure that the byte about to be dropped is a zero, so the cut takes the terminator and
    // not a letter of the name.
    ASSERT_EQ(fnt.back(), 0);
    fnt.pop_back();
    FntFont f;
    // The size passed is one byte short of what was built, so the reader has to end the name at
    // the buffer's end and add the NUL itself.
    ASSERT_EQ(fnt_read_header(fnt.data(), fnt.size(), &f), kFonOk);
    EXPECT_STREQ(f.face, "Edge");
  }
}

// Libraries that differ from the plain shape in the ways real files do, or
// hold fonts that cannot be used.
TEST(FonFileTest, IrregularLibraries) {
  const fonwriter::FontDescription one = metric_font("One", 10, 5, false);
  const fonwriter::FontDescription two = metric_font("Two", 12, 6, true);
  const fonwriter::FontDescription long_face = metric_font(std::string(40, 'x'), 10, 5, false);
  fonwriter::FontDescription abc = rows_font("Abc", 1, 'A', {{"#"}, {"#"}, {"#"}});
  abc.default_char = 'C';  // stored as 2, relative to 'A'
  struct Case {
    const char* name;
    std::vector<fonwriter::FontDescription> fonts;
    // A plain function pointer, so the lambdas below cannot capture anything: each finds its
    // offsets in the bytes it is handed.
    void (*change)(std::vector<uint8_t>* fon);
    // Either the number of usable fonts or one of the kFon error codes, as fon_find_fonts returns
    // it.
    int result;
    const char* first_face;  // font 0 as read, when there is one
    int first_height;
    int first_default;
  };
  // The patches address FNT header fields by offset. 0x42 is dfType, where 1 marks a vector font
  // and 4 says the bits are not in the file. 0x61 is dfDefaultChar, counted from the first
  // character: 5 in a font of 'A' to 'C' would mean 'F', so the reader falls back to 'A'.
  const Case cases[] = {
      {"the last resource's padding cut off", {one, two},
       [](std::vector<uint8_t>* fon) {
         // Resource lengths in the table are counted in alignment units, so after this cut the
         // last entry reaches past the end of the file. Both fonts must still be read, because the
         // font's own dfSize fits.
         const size_t at = font_resource_offset(*fon, 1);
         fon->resize(at + get_le(*fon, at + 2, 4));  // dfSize: up to the face's NUL
       },
       2, "One", 10, ' '},
      {"the file cut through the last face name", {one, two},
       [](std::vector<uint8_t>* fon) {
         // One byte less would only lose the NUL, which the reader accepts; two bytes cut into the
         // name itself, and only the first font remains.
         const size_t at = font_resource_offset(*fon, 1);
         fon->resize(at + get_le(*fon, at + 2, 4) - 2);  // "Two" loses "o" and its NUL
       },
       1, "One", 10, ' '},
      // Its raster char table read as a vector one has offsets going back.
      {"a raster font marked vector beside a sound one", {one, two},
       [](std::vector<uint8_t>* fon) { put_le(fon, font_resource_offset(*fon, 0) + 0x42, 2, 1); },
       1, "Two", 12, ' '},
      {"a raster font marked vector alone", {one},
       [](std::vector<uint8_t>* fon) { put_le(fon, font_resource_offset(*fon, 0) + 0x42, 2, 1); },
       kFonMalformed, nullptr, 0, 0},
      {"no bits in the file", {one},
       [](std::vector<uint8_t>* fon) { put_le(fon, font_resource_offset(*fon, 0) + 0x42, 2, 4); },
       kFonNoFonts, nullptr, 0, 0},
      {"default char relative to the first char", {abc}, [](std::vector<uint8_t>*) {}, 1, "Abc", 1, 'C'},
      {"default char past the last char falls back to the first", {abc},
       [](std::vector<uint8_t>* fon) { (*fon)[font_resource_offset(*fon, 0) + 0x61] = 5; },
       1, "Abc", 1, 'A'},
      {"FONTDIR metrics disagreeing with the FONT resource", {one, two},
       [](std::vector<uint8_t>* fon) {
         // FONTDIR is the first resource: count, ordinal, then the header copy.
         const size_t ne = get_le(*fon, 0x3C, 4);
         // The word at 0x24 of the NE header gives the resource table's place relative to that
         // header, not to the file.
         const size_t table = ne + get_le(*fon, ne + 0x24, 2);
         // The table opens with the alignment shift (2 bytes), then the first type's 8-byte
         // header, then that type's first entry, which starts with its offset in alignment units.
         // With a shift of 4, an offset word of 0x20 means byte 0x200.
         const size_t dir = get_le(*fon, table + 2 + 8, 2) << get_le(*fon, table, 2);
         put_le(fon, dir + 2 + 2 + 0x58, 2, 99);  // dfPixHeight of font 0
         put_le(fon, dir + 2 + 2 + 0x4A, 2, 98);  // dfAscent
       },
       2, "One", 10, ' '},
      {"a resource type given by name is passed over", {one, two},
       [](std::vector<uint8_t>* fon) {
         const size_t ne = get_le(*fon, 0x3C, 4);
         // Integer type ids have the top bit set; without it the word is the offset of a name. The
         // reader must still step over this type's entries to reach the FONT type behind it.
         put_le(fon, ne + get_le(*fon, ne + 0x24, 2) + 2, 2, 0x0010);  // FONTDIR's type
       },
       2, "One", 10, ' '},
      {"face names are cut to 31 bytes", {long_face}, [](std::vector<uint8_t>*) {}, 1,
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 10, ' '},
      {"FNT version 1", {one},
       [](std::vector<uint8_t>* fon) { put_le(fon, font_resource_offset(*fon, 0), 2, 0x100); },
       kFonMalformed, nullptr, 0, 0},
      {"not a font library", {one}, [](std::vector<uint8_t>* fon) { fon->assign(300, 'G'); },
       kFonMalformed, nullptr, 0, 0},
      {"empty file", {one}, [](std::vector<uint8_t>* fon) { fon->clear(); }, kFonMalformed,
       nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, as the change edits the bytes in place.
    std::vector<uint8_t> fon = fon_bytes(c.fonts);
    c.change(&fon);
    int result = 0;
    const std::vector<FntFont> fonts = find_fonts(fon, &result);
    ASSERT_EQ(result, c.result);
    // A null face marks the cases that yield no font, where fonts is empty and fonts[0] must not
    // be touched.
    if (c.first_face) {
      EXPECT_STREQ(fonts[0].face, c.first_face);
      EXPECT_EQ(fonts[0].pixel_height, c.first_height);
      EXPECT_EQ(fonts[0].default_char, c.first_default);
    }
  }
}

// The writer refuses what it cannot write faithfully, saying why.
TEST(FonFileTest, WriterRefusesBadDescriptions) {
  using fonwriter::FontDescription;
  struct Case {
    const char* name;
    void (*change)(FontDescription* f);
    const char* message_part;
  };
  // Each change breaks one rule of a font that starts with a height of 8, an ascent of 6 and one
  // glyph 5 wide for ' '. Ascent 9 exceeds the 8 rows; a last character of 'B' asks for 35 glyphs
  // where there is one; dropping a pixel leaves 39 of 40.
  const Case cases[] = {
      {"version 4", [](FontDescription* f) { f->version = 4; }, "version"},
      {"no rows", [](FontDescription* f) { f->pixel_height = 0; }, "pixel height"},
      {"ascent below the cell", [](FontDescription* f) { f->ascent = 9; }, "ascent"},
      {"glyph count", [](FontDescription* f) { f->last_char = 'B'; }, "glyph count"},
      {"pixels", [](FontDescription* f) { f->glyphs[0].pixels.pop_back(); }, "pixels"},
      {"fixed width", [](FontDescription* f) { f->pixel_width = 3; }, "pixel width"},
      {"default char", [](FontDescription* f) { f->default_char = 'Z'; }, "default"},
      {"version 2 over 64 KiB",
       [](FontDescription* f) {
         f->version = 2;
         f->pixel_height = 20;  // 3750 strips of 20 bytes
         // 3750 * 20 is 75000 bytes, more than version 2's 16-bit glyph offsets can reach. The
         // pixel count matches the new height, so the size is what gets refused.
         f->glyphs[0] = {30000, std::vector<uint8_t>(30000 * 20, 1)};
       },
       "64 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontDescription f = metric_font("Bad", 8, 5, false);
    c.change(&f);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(fonwriter::build_fon({"", {f}}, &bytes, &error));
    // Checking the message shows that the font was refused for the intended reason and not by some
    // other check.
    EXPECT_NE(error.find(c.message_part), std::string::npos) << error;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  // A library without fonts is refused as well.
  EXPECT_FALSE(fonwriter::build_fon({"", {}}, &bytes, &error));
}
