// The page screen: page tabs with the current one in front, the frame line
// of the right bar, the page background, item buttons and their letters.
#include "screens/page_screen.h"

#include "devices/mouse.h"
#include "goldens.h"
#include "platform/graphics.h"
#include "screen_fixture.h"
#include "screens/buttons.h"
#include "screens/section_screen.h"
#include "support/program_file.h"

namespace {

// Each test fills the issue records in memory, draws the section screen, then the page screen, and
// reads back both the button table and the pixels. The section screen comes first because the page
// screen numbers its buttons after the section tab, which is button 0. Page tabs follow from 1 and
// item buttons after the last page tab, so the expected counts and numbers below all come from
// that order.
class PageScreenTest : public ScreensTest {
 protected:
  // One section (one tab, so the page screen numbers from 1) of n pages.
  void one_section(int pages) {
    // All kMaxPages page records get the same colour, not just the first n, so the setup does not
    // depend on how many pages a test asks for.
    issue_header.section_count = 1;
    section(0).colour = 16;
    section(0).page_count = static_cast<int16_t>(pages);
    for (int p = 0; p < kMaxPages; ++p) page(0, p).colour = 16;
  }
};

// Leaves out the mask. Both corners lie inside the button, so an item at x = 10 with width 100 is
// expected to end at 110.
std::vector<int> rect(const ButtonEntry& e) { return {e.x1, e.y1, e.x2, e.y2}; }

TEST_F(PageScreenTest, TwoPagesWithTheSecondCurrent) {
  one_section(2);
  draw_section_screen();
  select_page(1);
  EXPECT_EQ(screens.current_page[0], 1);
  EXPECT_EQ(screens.page_button_count, 2);
  EXPECT_EQ(screens.button_count, 3);
  // Tab p spans rows 20 + 20p to 38 + 20p, which leaves one row between neighbours that belongs to
  // no tab.
  EXPECT_EQ(rect(screens.button_table[1]), (std::vector<int>{623, 20, 638, 38}));
  EXPECT_EQ(rect(screens.button_table[2]), (std::vector<int>{623, 40, 638, 58}));

  EXPECT_TRUE(on_screen(kTwoPagesSecondCurrent));
  // The golden window covers rows 18 to 67; these two checks cover the rest of the bar, which must
  // stay plain grey.
  EXPECT_EQ(pixels_not(7, 626, 0, 639, 17), 0);
  EXPECT_EQ(pixels_not(7, 626, 68, 639, 479), 0);
}

TEST_F(PageScreenTest, FrameLinesOfBothBarsMeet) {
  one_section(0);
  draw_section_screen();
  draw_page_screen();
  // The window starts at column 618, so its row 463 has the bottom bar's white line stopping at
  // column 622, while the right bar's black column 625 runs on to row 464.
  EXPECT_TRUE(on_screen(kFrameLinesMeet));
}

TEST_F(PageScreenTest, SectionWithoutPagesShowsTabAAloneAndRegistersNothing) {
  one_section(0);
  draw_section_screen();
  draw_page_screen();
  EXPECT_EQ(screens.page_button_count, 0);
  // The one button is the section tab.
  EXPECT_EQ(screens.button_count, 1);
  EXPECT_EQ(pixel(630, 30), 15);  // tab A's body
  EXPECT_EQ(pixel(637, 30), 0);
  EXPECT_EQ(pixel(624, 30), 15);  // in front of the frame line
  EXPECT_EQ(pixel(630, 50), 7);   // no tab B
}

TEST_F(PageScreenTest, PhotoItemsBecomeItemButtonsInItemOrder) {
  one_section(3);
  page(0, 0).colour = 3;
  page(0, 0).x1 = 0, page(0, 0).y1 = 0, page(0, 0).x2 = 400, page(0, 0).y2 = 300;
  add_item(0, kItemVoid, 10, 10, 100, 50);
  add_item(0, kItemImage, 200, 10, 100, 50);
  add_item(0, kItemNone, 10, 100, 100, 50);
  TestProgramFile program;
  const std::string fits = bytes("fits{00}");
  ItemRecord& text = add_item(0, kItemText, 200, 100, 100, 50);  // fits: no button
  text.offset = program.add(fits), text.size = static_cast<uint32_t>(fits.size());
  add_item(0, kItemVoid | 4, 10, 200, 100, 50);  // only the low bits count
  draw_section_screen();
  select_page(0);
  EXPECT_EQ(screens.item_button_count, 3);
  // Item buttons are counted with the page tabs: 3 tabs + 3 items = 6, and the section tab makes 7
  // in all.
  EXPECT_EQ(screens.page_button_count, 6);
  EXPECT_EQ(screens.button_count, 7);
  EXPECT_EQ((std::vector<int>(screens.item_button_item, screens.item_button_item + 3)),
            (std::vector<int>{0, 2, 4}));
  // One section tab and three page tabs take 0 to 3, so item button i is number 4 + i.
  EXPECT_EQ((std::vector<int>(screens.item_button_number, screens.item_button_number + 3)),
            (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(rect(screens.button_table[4]), (std::vector<int>{10, 10, 110, 60}));
  EXPECT_EQ(rect(screens.button_table[5]), (std::vector<int>{10, 100, 110, 150}));
  EXPECT_EQ(rect(screens.button_table[6]), (std::vector<int>{10, 200, 110, 250}));
  // Strips on the photo items over the page background; none elsewhere.
  for (int y : {10, 100, 200}) {
    // The strip of an item 50 high starts at row 50 - 14 = 36; the rows above it must keep the
    // page colour.
    EXPECT_EQ(pixel(10, y + 36), 8) << y;
    EXPECT_EQ(pixel(60, y + 50), 8) << y;
    EXPECT_EQ(pixel(60, y + 45), 7) << y;
    EXPECT_EQ(pixels_not(3, 10, y, 110, y + 35), 0) << y;
  }
  EXPECT_EQ(pixels_not(3, 200, 10, 300, 150), 0);
  EXPECT_EQ(pixels_not(3, 0, 251, 400, 300), 0);
}

TEST_F(PageScreenTest, StripsCarryTheLettersOfTheirItemButtons) {
  use_label_font();
  TestProgramFile program;
  std::string words;
  // A hundred words cannot fit in a 200 by 60 box, so this text item gets a button and a "More"
  // strip, unlike the one-word text in the test above.
  for (int i = 0; i < 100; ++i) words += "word{00}";
  const std::string text = bytes(words);
  one_section(2);
  page(0, 0).colour = 15;
  page(0, 0).x2 = 622, page(0, 0).y2 = 462;
  ItemRecord& overflowing = add_item(0, kItemText, 10, 10, 200, 60);
  overflowing.offset = program.add(text), overflowing.size = static_cast<uint32_t>(text.size());
  add_item(0, kItemVoid, 300, 10, 200, 60);
  add_item(0, kItemNone, 300, 200, 200, 60);
  draw_section_screen();
  select_page(0);
  ASSERT_EQ(screens.item_button_count, 3);
  EXPECT_EQ((std::vector<int>(screens.item_button_item, screens.item_button_item + 3)),
            (std::vector<int>{0, 1, 2}));
  // Section tab 0, page tabs 1 and 2, then the item buttons.
  EXPECT_EQ((std::vector<int>(screens.item_button_number, screens.item_button_number + 3)),
            (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(rect(screens.button_table[3]), (std::vector<int>{10, 10, 210, 70}));
  EXPECT_TRUE(strip_label_is(10, 10, 200, 60, "ALT-A=More"));
  EXPECT_TRUE(strip_label_is(300, 10, 200, 60, "Alt-B=Photo"));
  EXPECT_TRUE(strip_label_is(300, 200, 200, 60, "Alt-C=Photo"));
}

TEST_F(PageScreenTest, TabsBeyondTheScreenCannotBeClicked) {
  one_section(24);
  draw_section_screen();
  draw_page_screen();
  EXPECT_EQ(screens.page_button_count, 24);
  EXPECT_EQ(rect(screens.button_table[23]), (std::vector<int>{623, 460, 638, 478}));  // W
  // X is page 23: 20 + 20 * 23 = 480, one row below the screen, yet it is still registered.
  EXPECT_EQ(rect(screens.button_table[24]), (std::vector<int>{623, 480, 638, 498}));  // X
  // Every row of the right bar answers with a tab no later than W.
  cursor_shown = 1;
  for (int16_t y = 0; y < 480; ++y) {
    // Cleared for each row, so a row that hits no tab leaves -1 and cannot show the page chosen by
    // the row before. A hit on button n selects page n - 1, so W gives 22, the highest value
    // allowed.
    screens.current_page[0] = -1;
    dispatch_click(1, 630, y);
    EXPECT_LT(screens.current_page[0], 23) << "row " << y;
  }
}

}  // namespace
