// Stroke fonts compiled for authors: Hershey files of Debian's
// hershey-fonts-data and quire's own stroke text, read back through the
// platform's .FON reader with the same strokes and widths; and the mistakes
// each format refuses, with the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/error.h"
#include "convert/hershey.h"
#include "convert/stroke_text.h"
#include "fonts_platform/font_fixtures.h"
#include "platform/fon_file.h"

namespace {

std::string hershey_path(const std::string& name) { return std::string(QUIRE_HERSHEY_FONTS_DIR) + "/" + name; }

// The bytes are copied one for one, so line ends and bytes above 127 reach the parser as they
// stand in the file.
std::string read_text(const std::string& path) {
  const std::vector<uint8_t> bytes = read_bytes(path);
  return {bytes.begin(), bytes.end()};
}

// The one font of a compiled library, as the platform reads it.
FntFont only_font(const std::vector<uint8_t>& fon) {
  // Room for two fonts although one is expected, so that a second font in the library has a place
  // to be found and the count of 1 means something.
  FntFont fonts[2];
  EXPECT_EQ(fon_find_fonts(fon.data(), fon.size(), fonts, 2), 1);
  return fonts[0];
}

// Every glyph of the font reads back from the library as it was compiled.
void expect_read_back(const convert::StrokeFont& font, const std::vector<uint8_t>& fon) {
  const FntFont f = only_font(fon);
  EXPECT_TRUE(f.is_vector());
  EXPECT_EQ(f.pixel_height, font.pixel_height);
  EXPECT_EQ(f.ascent, font.ascent);
  EXPECT_EQ(f.first_char, font.first_char);
  EXPECT_EQ(f.last_char, font.last_char);
  EXPECT_EQ(f.default_char, font.default_char);
  // Glyph i stands for code first_char + i. The strokes are looked up from the font's own resource
  // inside the library, hence the offset added to the data. Both sides are compared as text from
  // describe, and the first mismatch ends this helper but not the calling test.
  for (size_t i = 0; i < font.glyphs.size(); ++i)
    ASSERT_EQ(describe(read_back_strokes(fon.data() + f.resource_offset, f, static_cast<int>(i))),
              describe(font.glyphs[i]))
        << "code " << font.first_char + static_cast<int>(i);
}

// Parsing the text fails with a message that starts as given.
template <class Parse>
void expect_refused(Parse parse, const std::string& text, const std::string& file_name, const char* error) {
  // The trace adds the parsed text to a failure, which tells the cases of a table apart.
  SCOPED_TRACE(text);
  try {
    parse(text, file_name);
    ADD_FAILURE() << "accepted";
  } catch (const convert::ConvertError& e) {
    // Position 0 means the message begins with the expected words, so a case may leave out the end
    // of a long message.
    EXPECT_EQ(std::string(e.what()).find(error), 0u) << e.what();
  }
}

TEST(HersheyFont, RomanSimplexReadsAndReadsBack) {
  const std::string path = hershey_path("rowmans.jhf");
  const convert::StrokeFont font = convert::parse_hershey(read_text(path), path);
  EXPECT_EQ(font.face, "rowmans");
  // Points from y -16 to 16; the baseline at 9 is the 26th row.
  EXPECT_EQ(font.pixel_height, 33);
  // Rows are counted from y -16 down to the baseline, both included: 9 + 16 + 1 = 26.
  EXPECT_EQ(font.ascent, 26);
  EXPECT_EQ(font.first_char, ' ');
  EXPECT_EQ(font.last_char, 127);
  EXPECT_EQ(font.default_char, '?');
  // "  501  9I[RFJ[ RRFZ[ RMTWT": edges -9 and 9, apex (0, -12), feet at 9,
  // the bar at 2; moved by (9, 16) into the cell.
  EXPECT_EQ(describe(font.glyphs['A' - ' ']), "w18: 9,4 1,25 | 9,4 17,25 | 4,18 14,18");
  expect_read_back(font, convert::stroke_font_library(font, "", path));
}

// Every file the package installs compiles to one vector font that reads
// back glyph for glyph.
TEST(HersheyFont, EveryDebianFileCompiles) {
  int files = 0;
  // With an error code the iterator does not throw for a missing directory but is at its end at
  // once. The loop is then skipped, files stays 0 and the count below reports the failure.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(QUIRE_HERSHEY_FONTS_DIR, ec)) {
    if (entry.path().extension() != ".jhf") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string path = entry.path().string();
    const convert::StrokeFont font = convert::parse_hershey(read_text(path), path);
    expect_read_back(font, convert::stroke_font_library(font, "Hershey", path));
    ++files;
  }
  EXPECT_GE(files, 30) << "hershey-fonts-data is not installed in " << QUIRE_HERSHEY_FONTS_DIR;
}

TEST(HersheyFont, RecordsMayGoOnInTheNextLineAndMistakesNameTheirLine) {
  // The count before the letters takes in the edges and the pen lifts: I[ RF J[, a lift, RF Z[, a
  // lift, MT WT make 9 pairs. The second glyph has a count of 1, its edges JZ, and so no stroke.
  const std::string one_line = "    1  9I[RFJ[ RRFZ[ RMTWT\n    2  1JZ\n";
  // The first break falls inside the pair RF and ends in CR LF, and an empty line stands between
  // the records. Neither may count as a coordinate.
  const std::string split = "    1  9I[RFJ[ RR\r\nFZ[ RMTWT\n\n    2  1JZ\n";
  const convert::StrokeFont a = convert::parse_hershey(one_line, "a.jhf");
  const convert::StrokeFont b = convert::parse_hershey(split, "b.jhf");
  ASSERT_EQ(b.glyphs.size(), 2u);
  EXPECT_EQ(describe(b.glyphs[0]), describe(a.glyphs[0]));
  // J lies 8 before R and Z 8 after it, so the edges are -8 and 8 and the width is 16.
  EXPECT_EQ(b.glyphs[1].width, 16);
  // The format is given no face name here, so the face is the file's name without its extension.
  EXPECT_EQ(b.face, "b");

  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"    1  9I[RFJ[\n", "x.jhf:1: the file ends inside the glyph's 9 pairs"},
      {"    1  2I[RFJ[\n", "x.jhf:1: more coordinates than the glyph's count of 2 pairs"},
      {"    1  2I[RF\n  two  1JZ\n", "x.jhf:2: expected a glyph"},
      {"    1  2[IRF\n", "x.jhf:1: the glyph's right edge lies left of its left edge"},
      {"    1  2I[ F\n", "x.jhf:1: a coordinate pair with a blank"},
      {"    1  0\n", "x.jhf:1: a glyph needs at least"},
      {"    1  1I[\n", "x.jhf: no glyph has a stroke"},
      {"\n\n", "x.jhf: no glyphs"},
  };
  for (const Case& c : cases) expect_refused(convert::parse_hershey, c.text, "x.jhf", c.error);
  // Codes count up from the blank at 32, so 224 glyphs reach 255 and the 225th would need code
  // 256, more than one byte holds.
  std::string many;
  for (int i = 0; i < 225; ++i) many += "    1  2I[RF\n";
  EXPECT_THROW(convert::parse_hershey(many, "x.jhf"), convert::ConvertError);
}

// The glyphs stand out of code order and leave gaps. Among them are a stroke of a single point
// (3,8), a point above the cell (4,-1) and a glyph without strokes (C).
const char kStrokeText[] = R"(QUIRE-STROKES 1
# A small test face.
face "Quire Écrit"   # a name in Windows-1252
copyright "Drawn for the tests"
height 12
ascent 9
default ?

glyph A 8
  0,8 4,0 8,8     # the caret
  2,5 6,5
glyph ? 6
  1,1 5,1 3,6
  3,8
glyph U+00E9 6
  1,5 5,5 5,3 1,3 1,8 5,8
  2,0 4,-1
glyph C 7
)";

TEST(StrokeText, ReadsAFontAndFillsTheGapsWithTheDefault) {
  // The last element of the array is the literal's closing zero, which is no part of the text.
  const std::vector<uint8_t> bytes(std::begin(kStrokeText), std::end(kStrokeText) - 1);
  ASSERT_TRUE(convert::is_stroke_text(bytes));
  const convert::StrokeFont font = convert::parse_stroke_text(kStrokeText, "f.strokes");
  // The literal is split because a hex escape takes every hex digit that follows, and the c of
  // "crit" is one.
  EXPECT_EQ(font.face, "Quire \xC9" "crit");
  EXPECT_EQ(font.copyright, "Drawn for the tests");
  EXPECT_EQ(font.pixel_height, 12);
  EXPECT_EQ(font.ascent, 9);
  // The widths differ from glyph to glyph, which the font records as 0; the fixed font further
  // down has its common width here.
  EXPECT_EQ(font.pixel_width, 0);
  // The range runs from the lowest code to the highest, whatever the order in the text: A comes
  // first there, but ? is 63 and A is 65.
  EXPECT_EQ(font.first_char, '?');
  EXPECT_EQ(font.last_char, 0xE9);
  EXPECT_EQ(font.default_char, '?');
  EXPECT_EQ(describe(font.glyphs['A' - '?']), "w8: 0,8 4,0 8,8 | 2,5 6,5");
  EXPECT_EQ(describe(font.glyphs['?' - '?']), "w6: 1,1 5,1 3,6 | 3,8");
  // C is defined, only without strokes, so it keeps its own width of 7 and is not filled with the
  // default.
  EXPECT_EQ(describe(font.glyphs['C' - '?']), "w7:");
  EXPECT_EQ(describe(font.glyphs['B' - '?']), describe(font.glyphs[0])) << "B takes the default";
  EXPECT_EQ(describe(font.glyphs[0xE9 - '?']), "w6: 1,5 5,5 5,3 1,3 1,8 5,8 | 2,0 4,-1");
  const std::vector<uint8_t> fon = convert::stroke_font_library(font, "", "f.strokes");
  expect_read_back(font, fon);
  // An empty name leaves the font its own face; a name that is given takes the face's place, as
  // the next line checks.
  EXPECT_STREQ(only_font(fon).face, "Quire \xC9" "crit");
  EXPECT_STREQ(only_font(convert::stroke_font_library(font, "Script", "f.strokes")).face, "Script");

  // x gives no width and takes the fixed 5, while y states the same 5, which is allowed.
  const std::string fixed = "QUIRE-STROKES 1\nface \"Mono\"\nheight 10\nascent 8\nfixed 5\nglyph x\n0,0 4,4\nglyph y 5\n";
  const convert::StrokeFont mono = convert::parse_stroke_text(fixed, "m.strokes");
  EXPECT_EQ(mono.pixel_width, 5);
  // No default line is given, so the first glyph serves.
  EXPECT_EQ(mono.default_char, 'x');
  EXPECT_EQ(only_font(convert::stroke_font_library(mono, "", "m.strokes")).pixel_width, 5);
}

TEST(StrokeText, MistakesNameTheirLine) {
  const std::string head = "QUIRE-STROKES 1\nface \"F\"\nheight 10\nascent 8\n";
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"QUIRE-STROKES 2\n", "s:1: the first line must be QUIRE-STROKES 1"},
      {head + "glyph A\n", "s:5: the glyph needs its width"},
      {head + "glyph AB 4\n", "s:5: expected one character or U+XXXX: 'AB'"},
      {head + "glyph U+4E2D 4\n", "s:5: 'U+4E2D' is not a character of the fonts' Windows-1252 code page"},
      {head + "glyph U+0009 4\n", "s:5: 'U+0009' is not a character"},
      {head + "glyph A 4\nglyph A 4\n", "s:6: a second glyph for 'A'"},
      {head + "glyph A 4\n1,2 3\n", "s:6: expected points X,Y: '3'"},
      {head + "glyph A 4\n1,2 3,x\n", "s:6: y must be a whole number from -32767 to 32767: 'x'"},
      {head + "1,2\n", "s:5: a stroke before the first glyph"},
      {head + "glyph A 4\nheight 3\n", "s:6: 'height' must come before the first glyph"},
      {head + "colour 3\n", "s:5: unknown line 'colour'"},
      {head + "height 0\n", "s:5: the height must be a whole number from 1 to 32767: '0'"},
      {head + "face Plain\n", "s:5: expected one text in double quotes"},
      {head + "copyright \"" + std::string(60, 'c') + "\"\n", "s:5: the copyright takes at most 59 bytes"},
      {head + "fixed 4\nglyph A 5\n", "s:6: every glyph of a fixed font is 4 wide"},
      {head + "default Z\nglyph A 4\n", "s:5: the default character has no glyph"},
      {head, "s: the font has no glyph"},
      {"QUIRE-STROKES 1\nheight 10\nascent 8\nglyph A 4\n", "s: the font has no face"},
      {"QUIRE-STROKES 1\nface \"F\"\nheight 10\nascent 11\nglyph A 4\n", "s: the ascent is more than the height"},
  };
  for (const Case& c : cases) expect_refused(convert::parse_stroke_text, c.text, "s", c.error);
  // Strokes the font's coordinates cannot hold are refused when written.
  const convert::StrokeFont far = convert::parse_stroke_text(head + "glyph A 4\n0,0 200,0\n", "s");
  // The parser takes 200, which is within its limits of -32767 to 32767, so the failure has to
  // come from writing the library.
  EXPECT_THROW(convert::stroke_font_library(far, "", "s"), convert::ConvertError);
}

}  // namespace
