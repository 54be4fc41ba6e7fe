// Activation by button number: the ranges, the photo viewer and the text
// reader's page steps and buttons.
#include "screens/activation.h"

#include "platform/keyboard.h"
#include "screen_fixture.h"
#include "screens/buttons.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"
#include "screens/viewers.h"
#include "support/png_image.h"
#include "support/program_file.h"

namespace {

class ActivationTest : public ScreensTest {
 protected:
  // Page A of this screen has five buttons: tabs A and B are numbers 1 and 2, the photo item is 3
  // and the NONE item is 4. The tests below rely on this numbering.
  void one_section() { photo_page(); }
};

TEST_F(ActivationTest, NumbersOutsideTheScreenDoNothing) {
  one_section();
  ASSERT_EQ(screens.button_count, 5);
  const uint64_t generation = video.generation;
  // With five buttons, 5 is the first number past the end, and 63 still has a slot in the table
  // but lies beyond the count. The other values are -1 and the two limits of int16_t.
  for (int16_t n : {-1, -32768, 5, 63, 32767}) activate_button(n);
  EXPECT_EQ(video.generation, generation);
  EXPECT_EQ(screens.current_page[0], 0);
  EXPECT_EQ(screens.viewer_done, 0);
}

TEST_F(ActivationTest, PageTabSelectsItsPageAndANoneItemDoesNothing) {
  one_section();
  activate_button(2);
  EXPECT_EQ(screens.current_page[0], 1);
  EXPECT_EQ(pixel(624, 50), 15);  // tab B in front of the frame line
  EXPECT_EQ(screens.button_count, 3);     // page B has no items
  // Page A has to be back before number 4 is tried: on page B the count is 3, so 4 would be out of
  // range and the NONE item would not be reached.
  activate_button(1);
  EXPECT_EQ(screens.current_page[0], 0);
  const uint64_t generation = video.generation;
  activate_button(4);
  EXPECT_EQ(video.generation, generation);
}

TEST_F(ActivationTest, SectionTextButtonsTakeNumbersButDoNothing) {
  // Numbers 1 and 2 belong to overflowing section texts; 3 and 4 are tabs.
  issue_header.section_count = 1;
  section(0).page_count = 2;
  // The section's three buttons are its own tab and the two texts, so page tabs start at 3 and
  // button 4 selects page 4 - 3 = 1.
  screens.section_button_count = 3;
  screens.page_button_count = 2;
  screens.button_count = 5;
  // -1 is no page, so a selection of either page by buttons 1 or 2 would show.
  screens.current_page[0] = -1;
  activate_button(1);
  activate_button(2);
  EXPECT_EQ(screens.current_page[0], -1);
  activate_button(4);
  EXPECT_EQ(screens.current_page[0], 1);
}

TEST_F(ActivationTest, PhotoViewerStaysUntilAKeyWhichGoesNowhere) {
  const TempFolder folder;
  const std::string shot = folder.path() + "/photo_viewer.png";
  // The script must be in place before the photo opens, because activate_button(3) returns only
  // once a key has ended the viewer.
  restart("snap " + shot + "\nkey f1\nkey z\n");
  one_section();
  const uint64_t consumed = keys_consumed();
  activate_button(3);

  PngImage image;
  ASSERT_TRUE(read_png(shot, &image));
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  // An extended key such as f1 reaches getch as two codes but counts here as one key; reading z
  // next shows that no second code was left behind.
  EXPECT_EQ(keys_consumed(), consumed + 1);
  EXPECT_EQ(getch(), 'z');  // f1 went nowhere
  // Back on the normal screen, drawn from scratch and numbered afresh; the
  // viewer's entry stays in the table above the count.
  EXPECT_EQ(video.mode, kMode640x480);
  EXPECT_EQ(pixel(639, 0), 7);
  EXPECT_EQ(pixel(100, 186), 8);  // the photo strip
  EXPECT_EQ(screens.button_count, 5);
  EXPECT_EQ(screens.viewer_mode, 2);
  EXPECT_EQ(screens.viewer_done, 0);
  // The viewer's button took the first number after the page's five, and its corners are
  // inclusive, so it covers all of 320x200.
  const ButtonEntry& viewer = screens.button_table[5];
  EXPECT_EQ((std::vector<int>{viewer.x1, viewer.y1, viewer.x2, viewer.y2}),
            (std::vector<int>{0, 0, 319, 199}));
}

TEST_F(ActivationTest, ViewerButtonsActByViewerMode) {
  struct {
    int16_t mode;
    int offset;
    int32_t page_after;
    int16_t done;
  } cases[] = {
      {2, 0, 2, 1}, {2, 3, 2, 1}, {0, 1, 2, 1},  // photo viewer: any button ends it
      {1, 0, 2, 0},                              // reader's whole screen: nothing
      {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 0}, {1, 4, 4, 0},
      {1, 5, 2, 1},                              // leave
      {1, 6, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", offset " << c.offset);
    screens.section_button_count = 1;
    screens.page_button_count = 4;
    // The largest offset, 6, gives number 11, which a count of 12 keeps in range, so the viewer's
    // own handling decides the result.
    screens.button_count = 12;
    screens.viewer_mode = c.mode;
    screens.viewer_done = 0;
    screens.text_page_count = 5;
    // From page 2 of 5, first, previous, next and last lead to 0, 1, 3 and 4, so no two steps can
    // be confused.
    screens.text_page = 2;
    // One section button and four page buttons come first, so the viewer's numbers start at 5.
    activate_button(static_cast<int16_t>(5 + c.offset));
    EXPECT_EQ(screens.text_page, c.page_after);
    EXPECT_EQ(screens.viewer_done, c.done);
  }
}

// Pages count from 0, so the last is count - 1: with three pages, next on page 2 stays at 2, and a
// single page stays at 0.
TEST_F(ActivationTest, PageStepsStopAtTheFirstAndLastPage) {
  struct {
    int32_t count, page;
    TextPageStep step;
    int32_t expected;
  } cases[] = {
      {3, 0, kFirstPage, 0},    {3, 0, kPreviousPage, 0}, {3, 0, kNextPage, 1},
      {3, 0, kLastPage, 2},     {3, 1, kFirstPage, 0},    {3, 1, kPreviousPage, 0},
      {3, 2, kNextPage, 2},     {3, 2, kLastPage, 2},     {3, 2, kPreviousPage, 1},
      {1, 0, kNextPage, 0},     {1, 0, kLastPage, 0},     {1, 0, kFirstPage, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " pages, on " << c.page << ", step " << c.step);
    screens.text_page_count = c.count;
    screens.text_page = c.page;
    step_text_page(c.step);
    EXPECT_EQ(screens.text_page, c.expected);
  }
}

}  // namespace
