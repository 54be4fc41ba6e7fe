// A 640x480 screen and an issue filled in directly, for the screens' tests.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "container/issue_data.h"
#include "goldens.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"
#include "support/machine.h"

class ScreensTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    set_video_mode(kMode640x480);
  }

  // Restarts with a script, on a fresh 640x480 screen.
  void restart(const std::string& script) {
    start(script);
    set_video_mode(kMode640x480);
  }

  static SectionRecord& section(int s) { return section_table.sections[s]; }
  static PageRecord& page(int s, int p) { return page_table.pages[s][p]; }

  // Adds an item without an object to page p of the current section's
  // item tables.
  static ItemRecord& add_item(int p, int kind, int x, int y, int w, int h) {
    PageRecord& record = page(current_section, p);
    ItemRecord& item = item_tables[p].items[record.item_count++];
    item = ItemRecord{};
    item.x = static_cast<int16_t>(x), item.y = static_cast<int16_t>(y);
    item.width = static_cast<int16_t>(w), item.height = static_cast<int16_t>(h);
    item.kind = static_cast<uint8_t>(kind);
    return item;
  }

  // One section of two pages, drawn at page 0, which holds a photo item
  // (item button 0, number 3) and a none item (item button 1, number 4).
  static void photo_page() {
    issue_header.section_count = 1;
    section(0).colour = 16;
    section(0).page_count = 2;
    page(0, 0).colour = 16;
    page(0, 1).colour = 16;
    add_item(0, kItemVoid, 100, 100, 200, 100);
    add_item(0, kItemNone, 100, 300, 200, 100);
    draw_section_screen();
    select_page(0);
  }
};

// Rows of `rows` with each 'X' replaced by the background character.
inline std::vector<std::string> over(std::vector<std::string> rows, char background) {
  for (std::string& row : rows)
    for (char& c : row)
      if (c == 'X') c = background;
  return rows;
}

// Registers a real .FON font for the tab labels and strips ("t'helv' b h11"
// finds its best fit there) and gives font slot 0 the same options.
inline void use_label_font() {
  ASSERT_GT(register_fonts(QUIRE_WINE_FONTS_DIR "/sserife.fon"), 0);
  issue_header.font_count = 1;
  std::strcpy(issue_header.font_options[0], "t'helv' b h11");
}

// Whether the strip along the bottom of the box (x, y, w, h) carries the
// label: the strip's inside is drawn again with the label and compared.
inline ::testing::AssertionResult strip_label_is(int x, int y, int w, int h, const char* label) {
  const int top = std::max(y, y + h - 13);
  const auto shown = pixel_rows(x + 1, top, w - 1, y + h - top);
  set_viewport(x, y, x + w, y + h);
  set_color(7);
  draw_rectangle(kRectFill, 1, h - 13, w - 1, h - 1);
  set_color(0);
  move_to(3, h - 12);
  set_font("t'helv' b h11");
  out_text(label);
  const auto expected = pixel_rows(x + 1, top, w - 1, y + h - top);
  if (shown == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the strip at (" << x << ", " << y << ") does not read \"" << label << "\"";
}

// Count of pixels outside the rectangle whose value differs from `value`.
inline int pixels_outside_not(int value, int x1, int y1, int x2, int y2) {
  return pixels_not(value, 0, 0, video.width - 1, video.height - 1) -
         pixels_not(value, x1, y1, x2, y2);
}

// Count of pixels in the rectangle that are neither `a` nor `b`.
inline int pixels_neither(int a, int b, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) count += pixel(x, y) != a && pixel(x, y) != b;
  return count;
}

// Compares video memory at (x, y) with expected rows; a mismatch names the
// first wrong pixel.
inline ::testing::AssertionResult screen_shows(int x, int y,
                                               const std::vector<std::string>& expected) {
  return window_shows({x, y, expected}, pixel);
}
inline ::testing::AssertionResult on_screen(const PixelWindow& w) { return window_shows(w, pixel); }
