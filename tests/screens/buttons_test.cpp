// The button table, the hit test and the click tracker. Clicks are observed
// through what they activate: with no section tabs and 26 page tabs, button
// n selects page n, so the current page names the button hit.
#include "screens/buttons.h"

#include <cstring>
#include <vector>

#include "devices/mouse.h"
#include "screen_fixture.h"
#include "screens/activation.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"

namespace {

constexpr int16_t kNone = -1;

class ButtonsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    cursor_shown = 1;
    screen_of_page_tabs();
  }

  // Buttons 0..25 are page tabs of section 0; nothing is registered yet.
  void screen_of_page_tabs() {
    issue_header.section_count = 0;
    section(0).page_count = kMaxPages;
    screens.section_button_count = 0;
    screens.page_button_count = kMaxPages;
    screens.button_count = kMaxPages;
    screens.current_page[0] = kNone;
  }

  // The button the last click activated, or kNone; forgets it.
  static int16_t activated() {
    int16_t n = screens.current_page[0];
    screens.current_page[0] = kNone;
    return n;
  }

  // Press at (x, y), hold for ms, release at (x + dx, y + dy).
  void click(int16_t buttons, int x, int y, int ms, int dx = 0, int dy = 0) {
    track_click(buttons, static_cast<int16_t>(x), static_cast<int16_t>(y));
    host_->advance_clock(ms);
    track_click(0, static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy));
  }
};

TEST_F(ButtonsTest, RegistrationRefusesNumbersOutsideTheTable) {
  register_button(0, 1, 2, 3, 4);
  register_button(63, -5, -6, 700, 500);
  ButtonEntry before[kButtonTableSize];
  std::memcpy(before, screens.button_table, sizeof before);
  register_button(-1, 9, 9, 9, 9);
  register_button(64, 9, 9, 9, 9);
  register_button(-32768, 9, 9, 9, 9);
  EXPECT_EQ(std::memcmp(before, screens.button_table, sizeof before), 0);
  EXPECT_EQ(console_recent_output(),
            "Assign negative button number  error!\n"
            "Assign button overflow!\n"
            "Assign negative button number  error!\n");
  const ButtonEntry& first = screens.button_table[0];
  const ButtonEntry& last = screens.button_table[63];
  EXPECT_EQ((std::vector<int>{first.x1, first.y1, first.x2, first.y2, first.mask}),
            (std::vector<int>{1, 2, 3, 4, 3}));
  EXPECT_EQ((std::vector<int>{last.x1, last.y1, last.x2, last.y2, last.mask}),
            (std::vector<int>{-5, -6, 700, 500, 3}));
}

TEST_F(ButtonsTest, HitTestTakesTheHighestEntryUnderThePointWithinTheCount) {
  struct {
    const char* name;
    int16_t buttons, x, y, count;
    int16_t expected;
  } cases[] = {
      {"overlap: the higher number wins", 1, 40, 40, 26, 7},
      {"only the lower entry", 1, 20, 20, 26, 3},
      {"top-left corner included", 1, 10, 10, 26, 3},
      {"bottom-right corner included", 1, 80, 80, 26, 7},
      {"left of both", 1, 9, 40, 26, kNone},
      {"below both", 1, 60, 81, 26, kNone},
      {"right button", 2, 40, 40, 26, 7},
      {"both buttons", 3, 40, 40, 26, 7},
      {"middle button never hits", 4, 40, 40, 26, kNone},
      {"entry 7 beyond the count", 1, 40, 40, 7, 3},
      {"entry at the count is not looked at", 1, 70, 70, 7, kNone},
      {"empty screen", 1, 20, 20, 0, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_of_page_tabs();
    register_button(3, 10, 10, 50, 50);
    register_button(7, 30, 30, 80, 80);
    screens.button_count = c.count;
    dispatch_click(c.buttons, c.x, c.y);
    EXPECT_EQ(activated(), c.expected);
  }
}

TEST_F(ButtonsTest, HitTestNeverLooksPastTheLastEntry) {
  // An overfull screen: 58 buttons before the text reader's six, the last
  // of which (its leave key) is entry 63; the count has run on to 100.
  section(0).page_count = 0;
  screens.page_button_count = 58;
  screens.viewer_mode = 1;
  register_button(62, 0, 0, 639, 479);
  register_button(63, 100, 100, 200, 200);
  screens.button_count = 100;
  dispatch_click(1, 150, 150);
  EXPECT_EQ(screens.viewer_done, 1);
  screens.viewer_done = 0;
  dispatch_click(1, 50, 50);  // entry 62: the whole-screen button, no action
  EXPECT_EQ(screens.viewer_done, 0);
}

TEST_F(ButtonsTest, ClickNeedsReleaseWithin500MsAnd5Pixels) {
  struct {
    const char* name;
    int start_ms;  // milliseconds part of the clock at the press
    int hold_ms, dx, dy;
    bool activates;
  } cases[] = {
      {"400 ms, 3 pixels", 0, 400, 3, 3, true},
      {"500 ms", 0, 500, 0, 0, true},
      {"501 ms", 0, 501, 0, 0, false},
      {"600 ms", 0, 600, 0, 0, false},
      {"400 ms across a second", 800, 400, 0, 0, true},
      {"600 ms across a second", 700, 600, 0, 0, false},
      {"600 ms across a second, release earlier in it", 900, 600, 0, 0, false},
      {"5 pixels right", 0, 100, 5, 0, true},
      {"6 pixels right", 0, 100, 6, 0, false},
      {"5 pixels left and up", 0, 100, -5, -5, true},
      {"6 pixels up", 0, 100, 0, -6, false},
      {"6 pixels down", 0, 100, 0, 6, false},
      {"a whole day", 0, 86400000, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restart("");
    cursor_shown = 1;
    screen_of_page_tabs();
    // Only the press position lies on button 4; a release 3 pixels away
    // would miss it.
    register_button(4, 98, 98, 101, 101);
    host_->advance_clock(c.start_ms);
    click(1, 100, 100, c.hold_ms, c.dx, c.dy);
    EXPECT_EQ(activated(), c.activates ? 4 : kNone);
    // Whatever happened, the next quick click counts.
    register_button(4, 98, 98, 101, 101);
    click(1, 100, 100, 10);
    EXPECT_EQ(activated(), 4);
  }
}

TEST_F(ButtonsTest, ClickCarriesTheLastStateAndThePositionOfTheFirstPress) {
  struct {
    const char* name;
    std::vector<int> states;  // button states after the first press, the last 0
    int16_t expected;
  } cases[] = {
      {"left", {1, 0}, 1},
      {"left then right, released together", {1, 3, 0}, 3},
      {"left then right, left released first", {1, 3, 2, 0}, 2},
      {"right then left, right released first", {2, 3, 1, 0}, 1},
      {"middle", {4, 0}, 4},
  };
  // With the cursor hidden the click is kept with its state.
  cursor_shown = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screens.pending_click_count = 0;
    screens.pending_clicks[0] = ButtonEntry{-7, -7, -7, -7, -7};
    int x = 200;
    for (int state : c.states) {
      track_click(static_cast<int16_t>(state), static_cast<int16_t>(x), 300);
      host_->advance_clock(50);
      ++x;
    }
    ASSERT_EQ(screens.pending_click_count, 1);
    const ButtonEntry& kept = screens.pending_clicks[0];
    EXPECT_EQ((std::vector<int>{kept.x1, kept.y1, kept.x2, kept.y2, kept.mask}),
              (std::vector<int>{200, 300, -7, -7, c.expected}));
  }
}

TEST_F(ButtonsTest, ClicksWhileTheCursorIsHiddenAreKeptUpToFour) {
  register_button(5, 0, 0, 639, 479);
  cursor_shown = 0;
  for (int i = 0; i < 4; ++i) {
    click(1, 10 * i, 20 * i, 100);
    EXPECT_EQ(activated(), kNone);
  }
  ASSERT_EQ(screens.pending_click_count, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(screens.pending_clicks[i].x1, 10 * i);
    EXPECT_EQ(screens.pending_clicks[i].y1, 20 * i);
    EXPECT_EQ(screens.pending_clicks[i].mask, 1);
  }
  // The list is full and never emptied: the next click is hit-tested.
  click(1, 300, 300, 100);
  EXPECT_EQ(activated(), 5);
  EXPECT_EQ(screens.pending_click_count, 4);
}

TEST_F(ButtonsTest, ClicksAreRecognisedButDroppedWhileTheMouseIsOff) {
  register_button(5, 0, 0, 639, 479);
  mouse_off = 1;
  click(1, 100, 100, 100);
  EXPECT_EQ(activated(), kNone);
  EXPECT_EQ(screens.pending_click_count, 0);
  // The dropped click was still completed: the next one is a fresh press.
  mouse_off = 0;
  click(1, 100, 100, 100);
  EXPECT_EQ(activated(), 5);
}

}  // namespace
