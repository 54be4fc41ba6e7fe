// Drawing and measuring text: glyph pixels in video memory, clipping, the
// current position, the default character, and the real fonts' glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts_platform/font_fixtures.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

class TextOutputTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    set_video_mode(kMode640x480);
  }

  // Registers the fonts in one file and makes the first current.
  void use(const std::vector<fonwriter::FontDescription>& fonts) {
    ASSERT_EQ(register_fonts(temp_fon(fonts).c_str()), static_cast<int>(fonts.size()));
    ASSERT_EQ(set_font("n1"), 1);
  }

  static void paint(int colour) {
    set_color(colour);
    draw_rectangle(kRectFill, 0, 0, 639, 479);
  }

  // Draws text in `colour` at (0, 0) of a black screen.
  static void draw_alone(int colour, const char* text) {
    paint(0);
    set_color(colour);
    move_to(0, 0);
    out_text(text);
  }
};

// Three letters, 4 rows high, with ascent 3. 'C' is the default character.
// 'A' is 3 wide, 'B' 2 wide, 'C' 4 wide.
fonwriter::FontDescription letters() {
  fonwriter::FontDescription f = rows_font("Letters", 3, 'A',
                                           {{"#.#", ".#.", "#.#", "..."},
                                            {"##", "#.", "##", ".."},
                                            {"####", "#..#", "#..#", "####"}});
  f.default_char = 'C';
  return f;
}

TEST_F(TextOutputTest, WordsInSuccessionSitSideBySideOverAnUntouchedBackground) {
  use({letters()});
  paint(7);
  set_color(1);
  move_to(2, 1);
  out_text("AB");
  EXPECT_EQ(graphics.x, 7);
  out_text("CA");
  EXPECT_EQ(graphics.x, 14);
  EXPECT_EQ(graphics.y, 1);
  const std::vector<std::string> want = {
      "7777777777777777",
      "7717111111117177",
      "7771717177171777",
      "7717111177117177",
      "7777777111177777",
      "7777777777777777",
  };
  for (size_t r = 0; r < want.size(); ++r)
    EXPECT_EQ(pixel_rows(0, static_cast<int>(r), static_cast<int>(want[r].size()), 1)[0], want[r])
        << "row " << r;
}

TEST_F(TextOutputTest, GlyphsAreClippedToTheViewport) {
  use({letters()});
  const char* text = "ACBA";
  // The same text drawn unclipped far from the viewport is the reference.
  paint(7);
  set_color(4);
  move_to(100, 100);
  out_text(text);
  const std::vector<std::string> reference = pixel_rows(100, 100, 12, 4);
  // Viewports cutting the text on each side, and one it misses entirely.
  struct Case {
    int x1, y1, x2, y2;  // viewport
    int x, y;            // text position inside it
  };
  const Case cases[] = {{10, 10, 15, 11, -2, -1}, {10, 10, 13, 12, 1, 2},
                        {10, 10, 30, 30, -20, 0}, {10, 10, 30, 30, 3, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    set_viewport(0, 0, 639, 479);
    paint(7);
    set_viewport(c.x1, c.y1, c.x2, c.y2);
    set_color(4);
    move_to(c.x, c.y);
    out_text(text);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const int tx = x - c.x1 - c.x, ty = y - c.y1 - c.y;
        const bool in_view = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        const bool in_text = tx >= 0 && tx < 12 && ty >= 0 && ty < 4;
        const int want = in_view && in_text ? reference[static_cast<size_t>(ty)][static_cast<size_t>(tx)] - '0' : 7;
        ASSERT_EQ(pixel(x, y), want) << "at " << x << "," << y;
      }
  }
}

// Bytes are unsigned codes, and codes the font lacks take the default char.
TEST_F(TextOutputTest, CodesOutsideTheFontUseTheDefaultChar) {
  fonwriter::FontDescription high = letters();
  high.face = "High";
  high.first_char = 0xE0;  // the same glyphs as codes E0..E2
  high.last_char = 0xE2;
  high.default_char = 0xE2;
  use({letters(), high});

  draw_alone(2, "C\x01Z\xFF");
  const std::vector<std::string> four_c = pixel_rows(0, 0, 16, 4);
  EXPECT_EQ(four_c[1], "2002200220022002");
  EXPECT_EQ(text_width("\x01Z\xFF"), 12);

  ASSERT_EQ(set_font("n2"), 2);
  draw_alone(2, "\xE0\xE1\x41");  // A, B, then 'A' (0x41), which this font lacks
  EXPECT_EQ(pixel_rows(0, 0, 9, 1)[0], "202222222");
  EXPECT_EQ(text_width("\xE0\xE1\x41"), 9);
}

TEST_F(TextOutputTest, EmptyTextAndNoFont) {
  paint(0);
  set_color(3);
  move_to(5, 5);
  // No font registered: nothing drawn, nothing measured, no move.
  out_text("AB");
  EXPECT_EQ(text_width("AB"), 0);
  EXPECT_EQ(graphics.x, 5);
  FontInfo info;
  get_font_info(&info);
  EXPECT_EQ(info.pixel_height, 0);
  EXPECT_STREQ(info.face_name, "");

  use({letters()});
  EXPECT_EQ(text_width(""), 0);
  out_text("");
  EXPECT_EQ(graphics.x, 5);
  EXPECT_EQ(pixels_not(0, 0, 0, 639, 479), 0);

  unregister_fonts();
  out_text("AB");
  EXPECT_EQ(text_width("AB"), 0);
  EXPECT_EQ(pixels_not(0, 0, 0, 639, 479), 0);
}

// Ink stored past a glyph's width in its last strip (real fonts have some)
// is not drawn.
TEST_F(TextOutputTest, InkPastTheAdvanceWidthIsMasked) {
  std::vector<uint8_t> fon = fon_bytes({letters()});
  const size_t fnt = font_resource_offset(fon, 0);
  const size_t glyph_b = get_le(fon, fnt + 148 + 6 + 2, 4);
  for (int row = 0; row < 4; ++row) fon[fnt + glyph_b + static_cast<size_t>(row)] = 0xFF;
  ASSERT_EQ(register_fonts(temp_file(fon).c_str()), 1);
  ASSERT_EQ(set_font("n1"), 1);
  draw_alone(5, "BA");
  EXPECT_EQ(pixel_rows(0, 0, 6, 1)[0], "555050");
}

// Metrics of the current font, including the file it came from.
TEST_F(TextOutputTest, FontInfoDescribesTheCurrentFont) {
  fonwriter::FontDescription tall = metric_font("Tall", 14, 6, false);
  tall.ascent = 11;
  const std::string file = temp_fon({tall});
  ASSERT_EQ(register_fonts(file.c_str()), 1);
  ASSERT_EQ(set_font("n1"), 1);
  FontInfo info;
  get_font_info(&info);
  EXPECT_EQ(info.type, 0);
  EXPECT_EQ(info.ascent, 11);
  EXPECT_EQ(info.pixel_height, 14);
  EXPECT_EQ(info.pixel_width, 0);
  EXPECT_EQ(info.average_width, 6);
  EXPECT_STREQ(info.face_name, "Tall");
  EXPECT_EQ(std::string(info.file_name), file.substr(0, 80));
}

// The font file's glyphs are read again at every set_font: once the file is
// gone the font cannot be chosen, and the current one stays usable.
TEST_F(TextOutputTest, DeletedFontFileIsNoticedBySetFont) {
  const std::string kept = temp_fon({metric_font("Kept", 10, 4, false)});
  const std::string doomed = temp_fon({letters()});
  ASSERT_EQ(register_fonts(kept.c_str()), 1);
  ASSERT_EQ(register_fonts(doomed.c_str()), 1);
  ASSERT_EQ(set_font("t'letters'"), 1);
  ASSERT_TRUE(delete_file(doomed.c_str()));

  EXPECT_EQ(set_font("t'letters'"), kFontErrorOpen);
  FontInfo info;
  get_font_info(&info);
  EXPECT_STREQ(info.face_name, "Letters");
  EXPECT_EQ(text_width("AB"), 5);
  draw_alone(1, "A");
  EXPECT_EQ(pixel_rows(0, 0, 3, 1)[0], "101");

  EXPECT_EQ(set_font("t'kept'"), 2);
  get_font_info(&info);
  EXPECT_STREQ(info.face_name, "Kept");
}

// Real fonts drawn through the whole path (register, set_font, out_text)
// against the independent reader's glyph rows and ink counts.
TEST_F(TextOutputTest, WineGlyphsDrawAsTheIndependentReaderSaw) {
  for (const WineGlyph& g : kWineGlyphs) {
    SCOPED_TRACE(std::string(g.file) + " '" + g.character + "'");
    unregister_fonts();
    ASSERT_GT(register_fonts(wine_font_path(g.file).c_str()), g.index);
    ASSERT_EQ(set_font(("n" + std::to_string(g.index + 1)).c_str()), g.index + 1);
    const char text[] = {g.character, 0};
    draw_alone(15, text);
    const int width = static_cast<int>(g.rows[0].size());
    EXPECT_EQ(graphics.x, width);
    for (size_t r = 0; r < g.rows.size(); ++r) {
      std::string want = g.rows[r];
      for (char& c : want) c = c == '#' ? 'f' : '0';
      EXPECT_EQ(pixel_rows(0, static_cast<int>(r), width + 2, 1)[0], want + "00") << "row " << r;
    }
  }
}

TEST_F(TextOutputTest, WineFontsMeasureAndInkAsTheIndependentReaderSaw) {
  for (const WineFont& f : kWineFonts) {
    SCOPED_TRACE(std::string(f.file) + " font " + std::to_string(f.index));
    unregister_fonts();
    ASSERT_GT(register_fonts(wine_font_path(f.file).c_str()), f.index);
    ASSERT_EQ(set_font(("n" + std::to_string(f.index + 1)).c_str()), f.index + 1);
    FontInfo info;
    get_font_info(&info);
    EXPECT_STREQ(info.face_name, f.face);
    EXPECT_EQ(info.pixel_height, f.pixel_height);
    EXPECT_EQ(info.ascent, f.ascent);
    EXPECT_EQ(info.pixel_width, f.pixel_width);
    EXPECT_EQ(info.average_width, f.average_width);
    EXPECT_EQ(text_width(kWineProbe), f.widths[0] + f.widths[1] + f.widths[2] + f.widths[3] + f.widths[4]);
    // Every glyph alone in a cleared cell; the cell must hold all its ink.
    int ink = 0;
    for (int code = f.first; code <= f.last; ++code) {
      const char text[] = {static_cast<char>(code), 0};
      const int width = text_width(text);
      set_color(0);
      draw_rectangle(kRectFill, 0, 0, 63, 63);
      set_color(1);
      move_to(8, 8);
      out_text(text);
      const int h = f.pixel_height;
      const int cell_ink = width * h - pixels_not(1, 8, 8, 8 + width - 1, 8 + h - 1);
      EXPECT_EQ(pixels_not(0, 0, 0, 63, 63), cell_ink) << "ink outside the cell of code " << code;
      ink += cell_ink;
    }
    EXPECT_EQ(ink, f.ink);
  }
}

}  // namespace
