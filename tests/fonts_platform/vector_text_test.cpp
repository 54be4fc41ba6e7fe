// Vector text: glyphs stroked with line_to's lines at the size the options
// ask for, clipped to the viewport, side by side; the scaled metrics; and
// the choice between raster and vector fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts_platform/font_fixtures.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

using fonwriter::StrokeGlyph;
using Polyline = std::vector<fonwriter::StrokePoint>;

class VectorTextTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    set_video_mode(kMode640x480);
  }

  static void paint(int colour) {
    set_viewport(0, 0, 639, 479);
    set_color(colour);
    draw_rectangle(kRectFill, 0, 0, 639, 479);
  }
};

// Design height 10, ascent 8, proportional, 'C' the default character:
//   'A' 7 wide: a caret and its bar; 'B' 4 wide: a stem, a dot and a
//   slanted stroke; 'C' 6 wide: a bracket of three lines.
fonwriter::FontDescription vec() {
  fonwriter::FontDescription f =
      stroke_font("Vec", 10, 8, 'A',
                  {{7, {{{0, 9}, {3, 0}, {6, 9}}, {{1, 6}, {5, 6}}}},
                   {4, {{{0, 0}, {0, 9}}, {{2, 3}}, {{3, 9}, {1, 5}}}},
                   {6, {{{5, 1}, {1, 1}, {1, 8}, {5, 8}}}}});
  f.default_char = 'C';
  return f;
}

// The glyphs of vec() as they must come out at one size: advance and lines,
// worked out by hand from the design coordinates above.
struct SizedGlyph {
  int width;
  std::vector<Polyline> lines;  // one point: a dot
};
struct Size {
  const char* options;
  SizedGlyph a, b, c;
  int ascent, pixel_height, average_width;
};
const Size kSizes[] = {
    {"t'vec'",
     {7, {{{0, 9}, {3, 0}, {6, 9}}, {{1, 6}, {5, 6}}}},
     {4, {{{0, 0}, {0, 9}}, {{2, 3}}, {{3, 9}, {1, 5}}}},
     {6, {{{5, 1}, {1, 1}, {1, 8}, {5, 8}}}},
     8, 10, 6},
    // Twice the height; the width follows.
    {"t'vec' h20",
     {14, {{{0, 18}, {6, 0}, {12, 18}}, {{2, 12}, {10, 12}}}},
     {8, {{{0, 0}, {0, 18}}, {{4, 6}}, {{6, 18}, {2, 10}}}},
     {12, {{{10, 2}, {2, 2}, {2, 16}, {10, 16}}}},
     16, 20, 12},
    // Half: halves round away from zero (4.5 to 5, 1.5 to 2).
    {"t'vec' h5",
     {4, {{{0, 5}, {2, 0}, {3, 5}}, {{1, 3}, {3, 3}}}},
     {2, {{{0, 0}, {0, 5}}, {{1, 2}}, {{2, 5}, {1, 3}}}},
     {3, {{{3, 1}, {1, 1}, {1, 4}, {3, 4}}}},
     4, 5, 3},
    // Design height, twice the average width 6: only x scales.
    {"t'vec' w12",
     {14, {{{0, 9}, {6, 0}, {12, 9}}, {{2, 6}, {10, 6}}}},
     {8, {{{0, 0}, {0, 9}}, {{4, 3}}, {{6, 9}, {2, 5}}}},
     {12, {{{10, 1}, {2, 1}, {2, 8}, {10, 8}}}},
     8, 10, 12},
};

// Draws the lines of glyphs one after the other from (x, y) with
// move_to/line_to, the way the expected picture is made.
void draw_expected(const std::vector<const SizedGlyph*>& glyphs, int x, int y) {
  for (const SizedGlyph* g : glyphs) {
    for (const Polyline& line : g->lines) {
      move_to(x + line[0].x, y + line[0].y);
      for (const fonwriter::StrokePoint& p : line) line_to(x + p.x, y + p.y);
    }
    x += g->width;
  }
}

TEST_F(VectorTextTest, GlyphsAreStrokedAtTheSizeAsked) {
  ASSERT_EQ(register_fonts(temp_fon({vec()}).c_str()), 1);
  for (const Size& size : kSizes) {
    SCOPED_TRACE(size.options);
    ASSERT_EQ(set_font(size.options), 1);
    // "ABCZ": Z is not in the font and takes the default char, C.
    const std::vector<const SizedGlyph*> glyphs = {&size.a, &size.b, &size.c, &size.c};
    paint(7);
    set_color(2);
    draw_expected(glyphs, 5, 3);
    const std::vector<std::string> want = pixel_rows(0, 0, 64, 24);

    paint(7);
    set_color(2);
    move_to(5, 3);
    out_text("ABCZ");
    EXPECT_EQ(pixel_rows(0, 0, 64, 24), want);
    EXPECT_EQ(graphics.x, 5 + size.a.width + size.b.width + 2 * size.c.width);
    EXPECT_EQ(graphics.y, 3);
    EXPECT_EQ(text_width("ABCZ"), size.a.width + size.b.width + 2 * size.c.width);
    EXPECT_EQ(text_width("B"), size.b.width);

    FontInfo info;
    get_font_info(&info);
    EXPECT_EQ(info.type, 1);
    EXPECT_EQ(info.ascent, size.ascent);
    EXPECT_EQ(info.pixel_height, size.pixel_height);
    EXPECT_EQ(info.pixel_width, 0);
    EXPECT_EQ(info.average_width, size.average_width);
    EXPECT_STREQ(info.face_name, "Vec");
  }
}

// Successive calls carry on where the last one ended, and a following
// raster text sits beside the vector one.
TEST_F(VectorTextTest, SuccessiveTextsSitSideBySide) {
  const std::string fonts = temp_fon({vec(), rows_font("Block", 2, 'A', {{"##", "##", "##"}})});
  ASSERT_EQ(register_fonts(fonts.c_str()), 2);
  const Size& size = kSizes[1];
  paint(0);
  set_color(5);
  draw_expected({&size.a, &size.b, &size.c, &size.a}, 10, 4);
  set_color(5);
  draw_rectangle(kRectFill, 10 + 48, 4, 10 + 49, 4 + 2);
  const std::vector<std::string> want = pixel_rows(0, 0, 64, 26);

  paint(0);
  set_color(5);
  ASSERT_EQ(set_font(size.options), 1);
  move_to(10, 4);
  out_text("AB");
  EXPECT_EQ(graphics.x, 10 + 22);
  out_text("CA");
  ASSERT_EQ(set_font("t'block'"), 2);
  out_text("A");
  EXPECT_EQ(graphics.x, 10 + 50);
  EXPECT_EQ(pixel_rows(0, 0, 64, 26), want);
}

// Lines are clipped pixel by pixel: what shows through a viewport is the
// unclipped text's pixels inside it, whichever edges cut it.
TEST_F(VectorTextTest, StrokesAreClippedToTheViewport) {
  ASSERT_EQ(register_fonts(temp_fon({vec()}).c_str()), 1);
  ASSERT_EQ(set_font("t'vec' h20"), 1);
  const char* text = "ABCA";
  paint(7);
  set_color(4);
  move_to(100, 100);
  out_text(text);
  const std::vector<std::string> reference = pixel_rows(100, 100, 48, 20);
  struct Case {
    int x1, y1, x2, y2;  // viewport
    int x, y;            // text position inside it
  };
  const Case cases[] = {{10, 10, 25, 19, -3, -5}, {10, 10, 20, 30, 2, 4}, {10, 10, 60, 60, -47, 0},
                        {10, 10, 60, 60, 3, -19}, {10, 10, 60, 60, 52, 2}, {10, 10, 30, 14, -12, -6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    paint(7);
    set_viewport(c.x1, c.y1, c.x2, c.y2);
    set_color(4);
    move_to(c.x, c.y);
    out_text(text);
    EXPECT_EQ(graphics.x, c.x + 48);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        const int tx = x - c.x1 - c.x, ty = y - c.y1 - c.y;
        const bool in_view = x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2;
        const bool in_text = tx >= 0 && tx < 48 && ty >= 0 && ty < 20;
        const int want = in_view && in_text ? reference[static_cast<size_t>(ty)][static_cast<size_t>(tx)] - '0' : 7;
        ASSERT_EQ(pixel(x, y), want) << "at " << x << "," << y;
      }
  }
}

// Very large sizes stay within 16-bit figures and draw what lies inside
// the screen.
TEST_F(VectorTextTest, HugeSizesStayWithinWords) {
  ASSERT_EQ(register_fonts(temp_fon({vec()}).c_str()), 1);
  ASSERT_EQ(set_font("t'vec' h32767 w32767"), 1);
  FontInfo info;
  get_font_info(&info);
  EXPECT_EQ(info.pixel_height, 32767);
  EXPECT_EQ(info.average_width, 32767);
  EXPECT_EQ(text_width("AA"), 2 * 32767);
  paint(0);
  set_color(1);
  move_to(0, 0);
  out_text("B");  // its stem runs down the left edge
  EXPECT_EQ(pixels_not(1, 0, 0, 0, 479), 0);
}

// Choosing among raster and vector fonts. The list:
//   1 Sans 13, raster (average width 5)
//   2 Script, vector, design height 20, average width 8
//   3 Script 16, raster (average width 7)
//   4 Modern, vector, fixed, design height 10, width 6
TEST_F(VectorTextTest, SetFontChoosesAmongRasterAndVectorFonts) {
  fonwriter::FontDescription script = stroke_font("Script", 20, 16, ' ', {{8, {}}});
  fonwriter::FontDescription modern = stroke_font("Modern", 10, 8, ' ', {{6, {}}}, 6);
  ASSERT_EQ(register_fonts(temp_fon({metric_font("Script", 16, 7, false), modern}).c_str()), 2);
  ASSERT_EQ(register_fonts(temp_fon({metric_font("Sans", 13, 5, false), script}).c_str()), 2);
  struct Case {
    const char* options;
    int chosen;  // position from 1, or 0 for none
    int height = 0, width = 0;  // the size drawn at, when chosen
  };
  const Case cases[] = {
      // A vector face matches at any height and width, exactly.
      {"t'script' h30 w20", 2, 30, 20}, {"t'Script' h16", 2, 16, 6}, {"t'script' w4", 2, 20, 4},
      {"t'script'", 2, 20, 8}, {"h12", 2, 12, 5}, {"h13", 1, 13, 5}, {"t'modern' h7 w3", 4, 7, 3},
      // It cannot be drawn 0 high or wide.
      {"t'modern' h0", 0}, {"t'modern' w0", 0}, {"t'modern' h0 b", 4, 10, 6},
      // Raster and vector filters.
      {"v", 2, 20, 8}, {"r", 1, 13, 5}, {"t'script' h16 r", 3, 16, 7}, {"t'script' r", 3, 16, 7},
      {"v f h12", 4, 12, 7}, {"v n1", 0}, {"r n2", 0}, {"v r", 0},
      // Best fit: face first, then height, then width; a vector font is
      // never away in height or width.
      {"t'Roman' b h13", 1, 13, 5}, {"t'Roman' b h14", 2, 14, 6}, {"t'sans' b h40", 1, 13, 5},
      {"t'script' r b h40", 3, 16, 7}, {"t'Roman' r b h15", 3, 16, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("options \"") + c.options + "\"");
    ASSERT_EQ(set_font("n1"), 1);
    const int result = set_font(c.options);
    FontInfo info;
    get_font_info(&info);
    if (c.chosen == 0) {
      EXPECT_EQ(result, kFontNoMatch);
      EXPECT_STREQ(info.face_name, "Sans") << "the current font must stay";
      continue;
    }
    EXPECT_EQ(result, c.chosen);
    EXPECT_EQ(info.pixel_height, c.height);
    EXPECT_EQ(info.average_width, c.width);
  }
}

}  // namespace
