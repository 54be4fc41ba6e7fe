/*
 * Prepares the screen and fonts that the text tests draw with. SetUp() enters the 640x480 mode
 * first, then use_fonts() fills the slots in issue_header. Drawings are read back as pixel rows.
 */
#include "text/text_fixture.h"

#include <cstring>

#include "container/issue_data.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "text/test_fonts.h"

std::string wine_font(const char* file) { return std::string(QUIRE_WINE_FONTS_DIR) + "/" + file; }

void TextTest::SetUp() {
  MachineTest::SetUp();
  set_video_mode(kMode640x480);
}

void TextTest::use_fonts(const std::vector<Slot>& slots) {
  issue_header.font_count = static_cast<int16_t>(slots.size());
  for (size_t n = slots.size(); n-- > 0;) {
    // A font that can't be registered is a fatal failure; raised during SetUp(), it keeps the test
    // body from running.
    ASSERT_GT(register_fonts(slots[n].file.c_str()), 0) << slots[n].file;
    std::strncpy(issue_header.font_options[n], slots[n].options.c_str(), kFontOptionsLength);
  }
}

std::vector<std::string> TextTest::screen(int x1, int y1, int x2, int y2) {
  // Both corners are included, hence the + 1: columns 96 to 304 make 209.
  return pixel_rows(x1, y1, x2 - x1 + 1, y2 - y1 + 1);
}

void TextTest::clear_screen() { set_video_mode(kMode640x480); }

void PageTextTest::SetUp() {
  TextTest::SetUp();
  use_fonts({{test_font_file(TestFont::kTall), kTallOptions},
             {wine_font("coure.fon"), kCourier},
             {test_font_file(TestFont::kWideW), kWideWOptions},
             {test_font_file(TestFont::kWideM), kWideMOptions},
             {wine_font("sserife.fon"), kSansSerif16}});
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
