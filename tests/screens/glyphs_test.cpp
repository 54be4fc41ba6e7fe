// Glyph colours, the four glyphs, the two tab shapes and the photo strip,
// checked pixel by pixel in video memory.
#include "screens/glyphs.h"

#include <algorithm>

#include "platform/graphics.h"
#include "screen_fixture.h"

namespace {

class GlyphsTest : public ScreensTest {
 protected:
  // A background of colour 9 ('9') so that transparent pixels show.
  void SetUp() override {
    ScreensTest::SetUp();
    set_color(9);
    draw_rectangle(kRectFill, 0, 0, 639, 479);
  }
};

TEST_F(GlyphsTest, GlyphColourMapsHexDigitsInEitherCase) {
  struct {
    char c;
    int colour;
  } cases[] = {
      {'0', 0},  {'7', 7},  {'9', 9},  {'A', 10}, {'a', 10}, {'c', 12},
      {'F', 15}, {'f', 15}, {'X', 16}, {'x', 16}, {' ', 16}, {'G', 16},
      {'g', 16}, {'/', 16}, {':', 16}, {'@', 16}, {'`', 16}, {'\0', 16},
  };
  for (const auto& c : cases) EXPECT_EQ(glyph_colour(c.c), c.colour) << "'" << c.c << "'";
}

const std::vector<std::string> kSectionLeft = {
    "00ffffff", "X00fffff", "XX00ffff", "XX00ffff", "XX00ffff", "XXX00fff", "XXX00fff", "XXX00fff",
    "XXX00fff", "XXX00fff", "XXX00fff", "XXX00fff", "XXXX00ff", "XXXX000f", "XXXXX000", "XXXXXXX0"};
const std::vector<std::string> kSectionRight = {
    "ffffff00", "fffff00X", "ffff00XX", "ffff00XX", "ffff00XX", "fff00XXX", "fff00XXX", "fff00XXX",
    "fff00XXX", "fff00XXX", "fff00XXX", "fff00XXX", "ff00XXXX", "f000XXXX", "000XXXXX", "0XXXXXXX"};
const std::vector<std::string> kPageTop = {
    "00XXXXXXXXXXXXXX", "f00XXXXXXXXXXXXX", "f000XXXXXXXXXXXX", "ff0000000000XXXX",
    "ffff0000000000XX", "ffffffffffff000X", "fffffffffffff00X", "ffffffffffffff00"};
const std::vector<std::string> kPageBottom = {
    "ffffffffffffff00", "fffffffffffff00X", "ffffffffffff000X", "ffff0000000000XX",
    "ff0000000000XXXX", "f000XXXXXXXXXXXX", "f00XXXXXXXXXXXXX", "00XXXXXXXXXXXXXX"};

TEST_F(GlyphsTest, EachGlyphDrawsItsArtAndLeavesTransparentPixels) {
  struct {
    Glyph glyph;
    const std::vector<std::string>* art;
  } cases[] = {
      {kGlyphSectionLeft, &kSectionLeft},
      {kGlyphSectionRight, &kSectionRight},
      {kGlyphPageTop, &kPageTop},
      {kGlyphPageBottom, &kPageBottom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.glyph);
    SetUp();
    draw_glyph(c.glyph, 300, 200);
    const int w = static_cast<int>((*c.art)[0].size()), h = static_cast<int>(c.art->size());
    EXPECT_TRUE(screen_shows(300, 200, over(*c.art, '9')));
    EXPECT_EQ(pixels_outside_not(9, 300, 200, 300 + w - 1, 200 + h - 1), 0);
  }
}

TEST_F(GlyphsTest, GlyphIsClippedAtTheScreenEdge) {
  draw_glyph(kGlyphPageTop, 630, 476);
  std::vector<std::string> visible;
  for (int r = 0; r < 4; ++r) visible.push_back(kPageTop[r].substr(0, 10));
  EXPECT_TRUE(screen_shows(630, 476, over(visible, '9')));
}

// A section tab: left end, 72 columns of body (white, the last two rows
// black), right end; the label goes in black at (x, 465).
std::vector<std::string> section_tab_rows(char background) {
  std::vector<std::string> rows;
  for (int r = 0; r < 16; ++r)
    rows.push_back(kSectionLeft[r] + std::string(72, r < 14 ? 'f' : '0') + kSectionRight[r]);
  return over(rows, background);
}

TEST_F(GlyphsTest, SectionTabCoversEightyEightColumnsOfTheBottomBar) {
  draw_section_tab(200, "");
  EXPECT_TRUE(screen_shows(192, 463, section_tab_rows('9')));
  EXPECT_EQ(pixels_outside_not(9, 192, 463, 279, 478), 0);
  EXPECT_EQ(graphics.colour, 0);
  EXPECT_EQ(graphics.x, 200);
  EXPECT_EQ(graphics.y, 465);
}

// A page tab: top end, eleven body rows (white, the last two columns black),
// bottom end; column 639 is never touched.
std::vector<std::string> page_tab_rows(char background) {
  std::vector<std::string> rows = kPageTop;
  for (int r = 0; r < 11; ++r) rows.push_back(std::string(14, 'f') + "00");
  rows.insert(rows.end(), kPageBottom.begin(), kPageBottom.end());
  for (std::string& row : rows) row += 'X';
  return over(rows, background);
}

TEST_F(GlyphsTest, PageTabCoversRowsAboveAndBelowItsBody) {
  draw_page_tab(100, 'C');
  EXPECT_TRUE(screen_shows(623, 82, page_tab_rows('9')));
  EXPECT_EQ(pixels_outside_not(9, 623, 82, 639, 108), 0);
  EXPECT_EQ(graphics.colour, 0);
  EXPECT_EQ(graphics.x, 625);
  EXPECT_EQ(graphics.y, 89);
}

// The visible part of a photo strip on the item (x, y, w, h): outline in 8
// over rows h - 14 .. h, grey inside, where the label may have put black.
::testing::AssertionResult strip_shows(int x, int y, int w, int h) {
  for (int r = std::max(0, h - 14); r <= h; ++r)
    for (int c = 0; c <= w; ++c) {
      const bool edge = r == h - 14 || r == h || c == 0 || c == w;
      const int got = pixel(x + c, y + r);
      if (edge ? got != 8 : got != 7 && got != 0)
        return ::testing::AssertionFailure()
               << "pixel (" << x + c << ", " << y + r << ") is " << got;
    }
  return ::testing::AssertionSuccess();
}

TEST_F(GlyphsTest, PhotoStripFillsTheBottomFifteenRowsOfTheItem) {
  EXPECT_EQ(draw_photo_button(100, 200, 80, 40, 2), 1);
  EXPECT_TRUE(strip_shows(100, 200, 80, 40));
  // The rest of the item's rectangle and the screen around it stay.
  EXPECT_EQ(pixels_outside_not(9, 100, 226, 180, 240), 0);
  // The viewport is left at the item.
  EXPECT_EQ(graphics.left, 100);
  EXPECT_EQ(graphics.top, 200);
  EXPECT_EQ(graphics.clip_x2, 180);
  EXPECT_EQ(graphics.clip_y2, 240);
}

TEST_F(GlyphsTest, PhotoStripOfALowItemIsClippedToTheItem) {
  // The strip would start four rows above the item; only the item shows it.
  draw_photo_button(50, 60, 30, 10, 0);
  EXPECT_TRUE(strip_shows(50, 60, 30, 10));
  EXPECT_EQ(pixels_outside_not(9, 50, 60, 80, 70), 0);
}

TEST_F(GlyphsTest, PhotoStripLabelCarriesTheLetterOfItsIndex) {
  use_label_font();
  set_font("t'helv' b h11");
  struct {
    int index;
    const char* label;
  } cases[] = {{2, "Alt-C=Photo"}, {0, "Alt-A=Photo"}, {15, "Alt-P=Photo"}};
  for (const auto& c : cases) {
    draw_photo_button(100, 100, 120, 40, static_cast<int16_t>(c.index));
    EXPECT_TRUE(strip_label_is(100, 100, 120, 40, c.label));
  }
}

}  // namespace
