// The section screen: bars, background, tabs with the current one in front,
// the frame line, the section's buttons and items.
#include "screens/section_screen.h"

#include "goldens.h"
#include "platform/graphics.h"
#include "screen_fixture.h"
#include "screens/buttons.h"
#include "support/program_file.h"

namespace {

class SectionScreenTest : public ScreensTest {
 protected:
  // Two sections with empty labels, section 1 current, its background
  // colour 2 over (10, 10) - (300, 200).
  void two_sections() {
    issue_header.section_count = 2;
    current_section = 1;
    section(1).colour = 2;
    section(1).x1 = 10, section(1).y1 = 10, section(1).x2 = 300, section(1).y2 = 200;
  }
};

std::vector<int> rect(const ButtonEntry& e) { return {e.x1, e.y1, e.x2, e.y2, e.mask}; }

TEST_F(SectionScreenTest, TwoSectionsWithTheSecondCurrent) {
  two_sections();
  draw_section_screen();
  EXPECT_EQ(screens.section_button_count, 2);
  EXPECT_EQ(screens.button_count, 2);
  EXPECT_EQ(rect(screens.button_table[0]), (std::vector<int>{20, 463, 107, 478, 3}));
  EXPECT_EQ(rect(screens.button_table[1]), (std::vector<int>{104, 463, 191, 478, 3}));

  for (const PixelWindow& w : kTwoSectionsSecondCurrent) EXPECT_TRUE(on_screen(w));
  // The rest of the bottom bar: the frame line, then grey; the right bar grey.
  EXPECT_EQ(pixels_not(0, 192, 463, 622, 463), 0);
  EXPECT_EQ(pixels_not(15, 192, 464, 622, 464), 0);
  EXPECT_EQ(pixels_not(0, 192, 465, 622, 465), 0);
  EXPECT_EQ(pixels_not(7, 192, 466, 622, 479), 0);
  EXPECT_EQ(pixels_not(7, 623, 0, 639, 479), 0);
  // The background and nothing else in the content area.
  EXPECT_EQ(pixels_not(2, 10, 10, 300, 200), 0);
  EXPECT_EQ(pixels_not(0, 0, 201, 622, 462), 0);
  EXPECT_EQ(pixels_not(0, 301, 0, 622, 200), 0);
  EXPECT_EQ(pixels_not(0, 0, 0, 622, 9), 0);
}

TEST_F(SectionScreenTest, BackgroundColourOf16LeavesTheContentArea) {
  set_color(5);
  draw_rectangle(kRectFill, 0, 0, 639, 479);
  two_sections();
  section(1).colour = 16;
  draw_section_screen();
  EXPECT_EQ(pixels_not(5, 0, 0, 622, 462), 0);
  EXPECT_EQ(pixels_not(7, 623, 0, 639, 479), 0);
}

TEST_F(SectionScreenTest, RenumbersFromZeroAndIgnoresPhotoItems) {
  issue_header.section_count = 3;
  current_section = 0;
  section(0).colour = 16;
  section(0).item_count = 2;
  section(0).items[0] = ItemRecord{1000, 10, 50, 50, 100, 100, kItemVoid};
  section(0).items[1] = ItemRecord{1000, 10, 50, 200, 100, 100, kItemNone};
  screens.button_count = 40;
  screens.section_button_count = 9;
  draw_section_screen();
  EXPECT_EQ(screens.section_button_count, 3);
  EXPECT_EQ(screens.button_count, 3);
  EXPECT_EQ(pixels_not(0, 0, 0, 622, 462), 0);  // no photo strips
}

TEST_F(SectionScreenTest, SeventhTabEndsInsideTheBottomBar) {
  issue_header.section_count = 7;
  current_section = 6;
  draw_section_screen();
  EXPECT_EQ(rect(screens.button_table[6]), (std::vector<int>{524, 463, 611, 478, 3}));
  EXPECT_EQ(pixel(609, 463), 15);  // its right end, in front of the line
  EXPECT_EQ(pixel(604, 478), 0);
  EXPECT_EQ(pixels_not(7, 612, 466, 622, 479), 0);
}

// A text of 100 words: it overflows a box of a few lines.
std::string long_text() {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "word{00}";
  return bytes(text);
}

TEST_F(SectionScreenTest, OverflowingSectionTextTakesAButtonButShowsNoStrip) {
  use_label_font();
  TestProgramFile program;
  const std::string long_one = long_text(), short_one = bytes("fits{00}");
  const uint32_t long_at = program.add(long_one), short_at = program.add(short_one);
  issue_header.section_count = 2;
  section(0).colour = 15;
  section(0).x2 = 622, section(0).y2 = 462;
  section(0).item_count = 3;
  section(0).items[0] =
      ItemRecord{short_at, static_cast<uint32_t>(short_one.size()), 10, 10, 200, 100, kItemText};
  section(0).items[1] =
      ItemRecord{long_at, static_cast<uint32_t>(long_one.size()), 10, 200, 200, 60, kItemText};
  section(0).items[2] =
      ItemRecord{long_at, static_cast<uint32_t>(long_one.size()), 300, 200, 200, 60, kItemText};
  draw_section_screen();
  EXPECT_EQ(screens.section_button_count, 4);
  EXPECT_EQ(screens.button_count, 4);
  EXPECT_EQ(rect(screens.button_table[2]), (std::vector<int>{10, 200, 210, 260, 3}));
  EXPECT_EQ(rect(screens.button_table[3]), (std::vector<int>{300, 200, 500, 260, 3}));
  // Black words on white, and no grey strip along the bottom of the boxes.
  for (int x : {10, 300}) {
    EXPECT_GT(pixels_not(15, x, 200, x + 200, 260), 0) << x;
    EXPECT_EQ(pixels_neither(0, 15, x, 200, x + 200, 260), 0) << x;
  }
}

}  // namespace
