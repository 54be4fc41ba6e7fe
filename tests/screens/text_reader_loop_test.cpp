// The text reader opened from an overflowing text box: its keys and buttons
// turn pages, Esc and its leave button close it, and the spill file goes
// with it whichever way the reader ends.
#include <cstring>
#include <map>

#include "container/issue_data.h"
#include "devices/mouse.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "screen_fixture.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "screens/page_screen.h"
#include "support/png_image.h"
#include "support/program_file.h"
#include "text/paginator.h"
#include "text/text_reader.h"

namespace {

constexpr int16_t kTextButton = 2;  // one section tab, one page tab, then the text

class TextReaderLoopTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    fonts();
  }

  static void fonts() {
    ASSERT_GT(register_fonts(QUIRE_WINE_FONTS_DIR "/sserife.fon"), 0);
    issue_header.font_count = 1;
    std::strcpy(issue_header.font_options[0], "t'helv' b h11");
  }

  // Restarts with a script on a page whose only item is an overflowing
  // text of 200 numbered lines at (x, y), 200 x 50.
  void play(const std::string& script, int x = 10, int y = 10) {
    restart(script);
    mouse_init(1);
    fonts();
    std::string object;
    for (int i = 0; i < 200; ++i) object += "line{00}" + std::to_string(i) + "{0D}";
    object = bytes(object);
    text_ = {program_.add(object), static_cast<uint32_t>(object.size())};
    issue_header.section_count = 1;
    section(0).colour = 16;
    section(0).page_count = 1;
    page(0, 0).colour = 15;
    page(0, 0).x1 = 0, page(0, 0).y1 = 0, page(0, 0).x2 = 622, page(0, 0).y2 = 462;
    ItemRecord& item = add_item(0, kItemText, x, y, 200, 50);
    item.offset = text_.offset, item.size = text_.size;
    draw_section_screen();
    select_page(0);
    ASSERT_EQ(screens.item_button_count, 1);
    ASSERT_EQ(screens.item_button_number[0], kTextButton);
  }

  // The reader's screens drawn straight: its first display, then page k.
  std::vector<uint8_t> first_display() {
    paginate_text(text_.offset, text_.size);
    open_text_reader(text_.offset, text_.size);
    return {video.pixels, video.pixels + 640 * 480};
  }
  std::vector<uint8_t> page_display(int32_t k) {
    show_text_page(k);
    return {video.pixels, video.pixels + 640 * 480};
  }

  static std::vector<uint8_t> snapped(const std::string& path) {
    PngImage image;
    if (!read_png(path, &image) || image.width != 640) return {};
    return image.pixels;
  }

  std::string shot(int n) const { return shots_.path() + "/" + std::to_string(n) + ".png"; }

  TempFolder shots_;
  ScopedTmpdir tmpdir_;  // the spill file is made here
  TestProgramFile program_;
  struct {
    uint32_t offset, size;
  } text_{};
};

TEST_F(TextReaderLoopTest, KeysAndButtonsTurnPagesWithinTheText) {
  // Each step and the page it leaves on screen (-1: the first display).
  struct Step {
    const char* input;
    int page;
  };
  const std::vector<Step> steps = {
      {"key h", -1},      {"key p", -1},        {"key pgup", -1},    {"key home", -1},
      {"key n", 1},       {"key N", 2},         {"key pgdn", 3},     {"key p", 2},
      {"key P", 1},       {"key pgup", 0},      {"key e", 4},        {"key n", 4},
      {"key pgdn", 4},    {"key end", 4},       {"key E", 4},        {"key h", 0},
      {"key end", 4},     {"key H", 0},         {"key x", 0},        {"key f1", 0},
      {"key alt+n", 0},   {"click 240 10", 1},  {"click 330 10", 4}, {"click 120 10", 3},
      {"click 40 10", 0}, {"click 300 300", 0},
  };
  std::string script = "snap " + shot(0) + "\n";
  for (size_t i = 0; i < steps.size(); ++i)
    script += std::string(steps[i].input) + "\nsnap " + shot(static_cast<int>(i + 1)) + "\n";
  script += "key esc\nkey z\n";
  play(script);
  activate_button(kTextButton);
  EXPECT_EQ(getch(), 'z');
  EXPECT_EQ(screens.text_page, 0);
  EXPECT_TRUE(tmpdir_.entries().empty()) << "spill file left behind";

  ASSERT_EQ(paginate_text(text_.offset, text_.size), 5) << "the text is meant to fill 5 pages";
  std::map<int, std::vector<uint8_t>> expected;
  expected[-1] = first_display();
  for (int k = 0; k < 5; ++k) expected[k] = page_display(k);
  EXPECT_EQ(snapped(shot(0)), expected[-1]) << "on opening";
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(snapped(shot(static_cast<int>(i + 1))), expected[steps[i].page])
        << "after " << steps[i].input << " (step " << i + 1 << ")";
}

TEST_F(TextReaderLoopTest, EscAndTheLeaveButtonCloseTheReaderAndItsSpillFile) {
  for (const char* leave : {"key esc", "click 420 10"}) {
    SCOPED_TRACE(leave);
    play(std::string("key n\n") + leave + "\nkey z\n");
    activate_button(kTextButton);
    EXPECT_EQ(getch(), 'z');
    EXPECT_EQ(screens.text_page, 0);
    EXPECT_TRUE(tmpdir_.entries().empty()) << "spill file left behind";
    // The page screen again, numbered as before.
    EXPECT_EQ(screens.button_count, 3);
    EXPECT_EQ(pixel(300, 300), 15);
    EXPECT_EQ(pixel(639, 0), 7);
  }
}

TEST_F(TextReaderLoopTest, ClosingTheWindowInTheReaderRemovesTheSpillFile) {
  play("key n\nquit\n");
  EXPECT_EQ(exit_status_of([] { activate_button(kTextButton); }), kExitDone);
  EXPECT_TRUE(tmpdir_.entries().empty()) << "spill file left behind";
}

TEST_F(TextReaderLoopTest, ClickOnATextAtTheTopOpensTheReaderOnItsFirstPage) {
  // The press lies on the reader's ESC=EXIT key, and the pointer stays
  // near it: the click that opened the reader must not press the key too.
  const std::string open = shot(100);
  play("click 400 10\nmove 402 12\nsnap " + open + "\nkey esc\nkey z\n", 380, 0);
  while (!kbhit()) poll_pointer();
  EXPECT_EQ(getch(), 'z');
  EXPECT_EQ(snapped(open), first_display());
}

}  // namespace
