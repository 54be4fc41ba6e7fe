/*
 * Parses a small BDF font held in a string and checks the cells it yields, then compiles the same
 * font to .FON and draws it through the reader's font code. The parsed cells are the reference for
 * the second half: widths and pixels on the screen must match them. The damaged inputs are made by
 * editing one spot of the same font text, so the line numbers in the expected messages count lines
 * of `kFont`, and a line added to it shifts them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "convert/bdf.h"
#include "convert/error.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/machine.h"

using namespace convert;

namespace {

// Three glyphs: 'A' in a 5x7 box on the baseline, 'g' reaching below it,
// and the euro sign at its Unicode code point, which the code page has at
// 0x80. Ascent 7, descent 2: a 9-row cell.
const char* const kFont = R"(STARTFONT 2.1
COMMENT a test font
FONT -test-Tiny-Bold-R-Normal--9-90-75-75-P-60-ISO10646-1
SIZE 9 75 75
FONTBOUNDINGBOX 6 9 0 -2
STARTPROPERTIES 5
FAMILY_NAME "Tiny"
WEIGHT_NAME "Bold"
FONT_ASCENT 7
FONT_DESCENT 2
DEFAULT_CHAR 65
ENDPROPERTIES
CHARS 3
STARTCHAR A
ENCODING 65
SWIDTH 666 0
DWIDTH 6 0
BBX 5 7 0 0
BITMAP
20
50
88
F8
88
88
88
ENDCHAR
STARTCHAR g
ENCODING 103
DWIDTH 5 0
BBX 4 5 0 -2
BITMAP
70
90
70
10
E0
ENDCHAR
STARTCHAR Euro
ENCODING 8364
DWIDTH 7 0
BBX 6 5 1 1
BITMAP
3C
40
F8
40
3C
ENDCHAR
ENDFONT
)";

// Draws a glyph as one string per cell row, so that a failed comparison prints a picture. Pixels
// are stored row by row with the glyph's own width as the stride, hence `y * g.width + x`.
std::vector<std::string> rows(const CellFont& font, int code) {
  const CellGlyph& g = font.glyph(code);
  std::vector<std::string> out;
  for (int y = 0; y < font.pixel_height; ++y) {
    std::string row;
    for (int x = 0; x < g.width; ++x) row += g.pixels[static_cast<size_t>(y * g.width + x)] ? '#' : '.';
    out.push_back(row);
  }
  return out;
}

}  // namespace

// A glyph's top row is the ascent less its box height and vertical offset. 'A' starts at 7 - (7 +
// 0) = 0 and leaves the two descent rows blank. Its first bitmap byte, hex 20, is 00100 over the
// five box columns, and the advance of 6 adds a blank sixth.
TEST(Bdf, GlyphsLandInCodePageCells) {
  CellFont font = parse_bdf(kFont, "tiny.bdf");
  EXPECT_EQ(font.face, "Tiny");
  EXPECT_TRUE(font.bold);
  EXPECT_FALSE(font.italic);
  EXPECT_EQ(font.pixel_height, 9);
  EXPECT_EQ(font.ascent, 7);
  EXPECT_EQ(font.first_char, 'A');
  EXPECT_EQ(font.last_char, 0x80);
  EXPECT_EQ(font.default_char, 'A');
  EXPECT_EQ(rows(font, 'A'), (std::vector<std::string>{"..#...", ".#.#..", "#...#.", "#####.", "#...#.",
                                                       "#...#.", "#...#.", "......", "......"}));
  // The offset of -2 lowers the box: 7 - (5 - 2) = 4, so 'g' fills rows 4 to 8, the last two below
  // the baseline.
  EXPECT_EQ(rows(font, 'g'), (std::vector<std::string>{".....", ".....", ".....", ".....", ".###.",
                                                       "#..#.", ".###.", "...#.", "###.."}));
  // Here both offsets are 1: the top row is 7 - (5 + 1) = 1, and hex 3C, 001111 over six columns,
  // moves one pixel right to give "...####".
  EXPECT_EQ(rows(font, 0x80), (std::vector<std::string>{".......", "...####", "..#....", ".#####.",
                                                        "..#....", "...####", ".......", ".......",
                                                        "......."}));
  // Codes between that the font lacks show its default character.
  EXPECT_EQ(rows(font, 'B'), rows(font, 'A'));
}

// Edits the first place where `from` occurs in a copy of the font. `from` must occur: otherwise
// `find` gives `npos` and `replace` throws `std::out_of_range`.
std::string replaced(const std::string& from, const std::string& to) {
  std::string text = kFont;
  return text.replace(text.find(from), from.size(), to);
}

TEST(Bdf, DamagedFontsAreRefusedWithTheLine) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"hello\n", "f.bdf:1: not a BDF font"},
      {std::string(kFont).substr(0, std::string(kFont).find("ENDFONT")), "f.bdf:"},
      {std::string(kFont).replace(std::string(kFont).find("BBX 5 7"), 7, "BBX 5 9"), "f.bdf:27: fewer BITMAP rows"},
      {std::string(kFont).replace(std::string(kFont).find("F8\n88"), 2, "ZZ"), "f.bdf:23: BITMAP row too short"},
      // Numbers out of any font's range are refused before they are used.
      {replaced("FONTBOUNDINGBOX 6 9 0 -2", "FONTBOUNDINGBOX -6 9 0 -2"),
       "f.bdf:5: FONTBOUNDINGBOX needs whole numbers from 0 to 256, not '-6'"},
      {replaced("FONTBOUNDINGBOX 6 9 0 -2", "FONTBOUNDINGBOX 6 9 0 -99999999999"),
       "f.bdf:5: FONTBOUNDINGBOX needs whole numbers from -1024 to 1024"},
      {replaced("BBX 5 7 0 0", "BBX 5 7 2147483647 0"), "f.bdf:18: BBX needs whole numbers from -1024 to 1024"},
      {replaced("BBX 5 7 0 0", "BBX 5 7"), "f.bdf:18: BBX needs whole numbers from -1024 to 1024, not ''"},
      {replaced("DWIDTH 6 0", "DWIDTH 2147483647 0"), "f.bdf:17: DWIDTH needs whole numbers"},
      {replaced("SIZE 9 75 75", "SIZE 2147483647 75 75"), "f.bdf:4: SIZE needs whole numbers from 0 to 10000"},
      {replaced("ENCODING 65", "ENCODING 9223372036854775807"), "f.bdf:15: ENCODING needs whole numbers"},
      {replaced("FONT_ASCENT 7", "FONT_ASCENT 2147483647"),
       "f.bdf: the property FONT_ASCENT needs a whole number from -1024 to 1024, not '2147483647'"},
      {replaced("FONT_DESCENT 2", "FONT_DESCENT -2147483648"), "f.bdf: the property FONT_DESCENT needs"},
      {replaced("DEFAULT_CHAR 65", "DEFAULT_CHAR 1e9"), "f.bdf: the property DEFAULT_CHAR needs"},
  };
  for (const Case& c : cases) {
    try {
      parse_bdf(c.text, "f.bdf");
      // Reached only when nothing was thrown; without it a damaged font that parses would pass the
      // test.
      ADD_FAILURE() << c.error;
    } catch (const ConvertError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
}

// A glyph without BBX takes the font's bounding box; a font without one
// gives it no pixels, and still a cell of its advance.
TEST(Bdf, GlyphsWithoutTheirBox) {
  // Only 'A' loses its BBX line. The font's box is then changed to the values that line had, so
  // the glyph must come out as in the untouched font. The count 24 is the length of the text being
  // replaced.
  std::string text = replaced("BBX 5 7 0 0\n", "");
  text.replace(text.find("FONTBOUNDINGBOX 6 9 0 -2"), 24, "FONTBOUNDINGBOX 5 7 0 0");
  CellFont font = parse_bdf(text, "f.bdf");
  EXPECT_EQ(rows(font, 'A'), rows(parse_bdf(kFont, "f.bdf"), 'A')) << "the font's box is A's own";
  text = replaced("FONTBOUNDINGBOX 6 9 0 -2\n", "");
  text.replace(text.find("BBX 5 7 0 0\n"), 12, "");
  // With no box to fill, the bitmap rows are taken out too; 28 characters are the BITMAP line and
  // seven rows of three. The width of 6 then comes from DWIDTH alone.
  text.replace(text.find("BITMAP\n20\n50\n88\nF8\n88\n88\n88\n"), 28, "BITMAP\n");
  font = parse_bdf(text, "f.bdf");
  EXPECT_EQ(font.glyph('A').width, 6);
  EXPECT_EQ(rows(font, 'A')[0], "......");
}

class BdfThroughReader : public MachineTest {};

// Compiled to .FON, the font reads back through the reader's own font code
// with the widths and pixels of the BDF cells.
TEST_F(BdfThroughReader, SameWidthsAndBitmaps) {
  CellFont cells = parse_bdf(kFont, "tiny.bdf");
  std::vector<uint8_t> fon = compile_bdf(kFont, "tiny.bdf");
  // The process id keeps test processes running at the same time from writing each other's file.
  auto path = std::filesystem::temp_directory_path() / ("bdf-test-" + std::to_string(getpid()) + ".fon");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(fon.data(), 1, fon.size(), f);
  // Closing flushes the buffered bytes, so the whole font is on disk before `register_fonts` opens
  // it by name.
  std::fclose(f);

  set_video_mode(kMode640x480);
  ASSERT_EQ(register_fonts(path.c_str()), 1);
  // The options ask for the face Tiny at a height of 9 pixels, the cell height of the parsed font.
  ASSERT_EQ(set_font("t'Tiny' h9"), 1);
  FontInfo info;
  get_font_info(&info);
  EXPECT_EQ(info.pixel_height, 9);
  EXPECT_EQ(info.ascent, 7);
  EXPECT_STREQ(info.face_name, "Tiny");
  // Runs from 65 to 128 inclusive, so it also covers the codes between the three glyphs, which
  // show the default character.
  for (int code = cells.first_char; code <= cells.last_char; ++code) {
    const char text[2] = {static_cast<char>(code), 0};
    const CellGlyph& g = cells.glyph(code);
    EXPECT_EQ(text_width(text), g.width) << code;
    // Blanks the whole 640x480 screen, or the pixels of the previous code would be taken for this
    // one's.
    set_color(0);
    draw_rectangle(kRectFill, 0, 0, 639, 479);
    set_color(15);
    move_to(0, 0);
    out_text(text);
    for (int y = 0; y < cells.pixel_height; ++y)
      for (int x = 0; x < g.width + 2; ++x) {
        // The loop looks two columns past the cell to catch ink spilling to the right. Testing `x
        // < g.width` first keeps those columns from indexing into the next row, or past the end of
        // the pixels on the last one.
        bool ink = x < g.width && g.pixels[static_cast<size_t>(y * g.width + x)];
        EXPECT_EQ(pixel(x, y), ink ? 15 : 0) << "code " << code << " at " << x << "," << y;
      }
  }
  unregister_fonts();
  std::filesystem::remove(path);
}

// Pins the limit from both sides: a face name of 31 characters is accepted and one of 32 is
// refused.
TEST(Bdf, FaceNamesMustFitTheFont) {
  EXPECT_NO_THROW(compile_bdf(kFont, "tiny.bdf", std::string(31, 'x')));
  EXPECT_THROW(compile_bdf(kFont, "tiny.bdf", std::string(32, 'x')), ConvertError);
}
