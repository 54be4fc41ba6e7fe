// The text reader's screen and pages, after the paginator has written the
// spill file for the same text, compared with the lines drawn straight with
// out_text where the page should put them.
#include "text/text_reader.h"

#include <functional>
#include <string>
#include <vector>

#include "container/issue_data.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "screens/viewers.h"
#include "text/paginator.h"
#include "text/test_fonts.h"
#include "text/text_fixture.h"

namespace {

constexpr const char* kKeyFont = "b t'Helv' h11";

// n lines of one character each, cycling through a..f, each ended by a break.
std::string lines(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += std::string(1, static_cast<char>('a' + i % 6)) + "{0D}";
  return out;
}

class TextReaderTest : public PageTextTest {
 protected:

  // What was printed since the mark.
  static std::string printed_since(size_t mark) { return console_recent_output().substr(mark); }

  // Paginates the text and opens the reader on it; the first page's flag.
  int16_t open(const std::string& notation) {
    const std::string object = bytes(notation);
    const uint32_t offset = program_.add(object);
    pages_ = paginate_text(offset, static_cast<uint32_t>(object.size()));
    return open_text_viewer(offset, static_cast<uint32_t>(object.size()));
  }

  // The page area (the text viewport) as drawn.
  static std::vector<std::string> page() { return screen(10, 22, 630, 473); }

  // Whether the page area shows the lines at the pitch from the top, in the
  // font, black on white: they are drawn over it to compare.
  static void expect_page(const char* font, int pitch, const std::vector<std::string>& texts) {
    const std::vector<std::string> shown = page();
    EXPECT_EQ(shown, expected_page(font, pitch, texts));
  }

  static std::vector<std::string> expected_page(const char* font, int pitch,
                                                const std::vector<std::string>& texts) {
    set_viewport(10, 22, 630, 473);
    set_color(15);
    draw_rectangle(kRectFill, 0, 0, 639, 479);
    set_color(0);
    set_font(font);
    for (size_t i = 0; i < texts.size(); ++i) {
      move_to(0, static_cast<int>(i) * pitch);
      out_text(texts[i].c_str());
    }
    return page();
  }

  // The lines of lines(): line i shows its character and a space.
  static std::vector<std::string> line_texts(int from, int count) {
    std::vector<std::string> out;
    for (int i = from; i < from + count; ++i) out.push_back(std::string(1, static_cast<char>('a' + i % 6)) + " ");
    return out;
  }

  int32_t pages_ = 0;
};

TEST_F(TextReaderTest, ScreenAndButtons) {
  screens.button_count = 3;
  // What the screen before left (the page screen's tab bars) does not show
  // through the border around the frame.
  set_color(6);
  draw_rectangle(kRectFill, 0, 0, 639, 479);
  open("{FE 01 00}ab{00}");
  EXPECT_EQ(pixels_not(0, 0, 0, 639, 1) + pixels_not(0, 0, 478, 639, 479) + pixels_not(0, 0, 0, 1, 479) +
                pixels_not(0, 638, 0, 639, 479),
            0);
  EXPECT_EQ(screens.viewer_mode, 1);
  EXPECT_EQ(screens.button_count, 9);
  // The whole screen first, then the keys over it.
  const ButtonEntry buttons[] = {{0, 0, 640, 480, 3},    {14, 5, 76, 18, 3},   {90, 5, 175, 18, 3},
                                 {190, 5, 296, 18, 3}, {312, 5, 362, 18, 3}, {380, 5, 465, 18, 3}};
  for (int i = 0; i < 6; ++i) {
    const ButtonEntry& b = screens.button_table[3 + i];
    EXPECT_EQ((std::vector<int>{b.x1, b.y1, b.x2, b.y2, b.mask}),
              (std::vector<int>{buttons[i].x1, buttons[i].y1, buttons[i].x2, buttons[i].y2, buttons[i].mask}))
        << "button " << 3 + i;
  }

  // Frame, key bar and page area.
  const struct {
    int x, y, colour;
  } points[] = {{2, 2, 15},   {637, 477, 15}, {3, 3, 15},   {636, 476, 15}, {1, 1, 0},
                {638, 478, 0}, {3, 21, 15},   {636, 21, 15}, {4, 4, 4},     {635, 20, 4},
                {4, 22, 15},  {635, 475, 15}, {5, 474, 15}, {4, 476, 15}};
  for (const auto& p : points) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;

  // Each key: outline, grey inside, label at (label x, 6) in the key font.
  const struct {
    const char* label;
    int x1, x2, label_x;
  } keys[] = {{"HOME", 14, 76, 25},
              {"PAGE UP", 90, 175, 106},
              {"PAGE DOWN", 190, 296, 206},
              {"END", 312, 362, 323},
              {"ESC=EXIT", 380, 465, 391}};
  const std::vector<std::string> shown = screen(0, 4, 639, 20);
  set_viewport(0, 0, 639, 479);
  set_color(4);
  draw_rectangle(kRectFill, 4, 4, 635, 20);
  set_font(kKeyFont);
  for (const auto& key : keys) {
    set_color(0);
    draw_rectangle(kRectOutline, key.x1, 5, key.x2, 18);
    set_color(7);
    draw_rectangle(kRectFill, key.x1 + 1, 6, key.x2 - 1, 17);
    set_color(0);
    move_to(key.label_x, 6);
    out_text(key.label);
  }
  EXPECT_EQ(shown, screen(0, 4, 639, 20));
}

TEST_F(TextReaderTest, ThirtyTwoLinesFirstThirtyThreeLater) {
  // Pitch 14: the first page holds lines whose bottom stays within 450,
  // later pages every line whose top does, the last one cut after 4 rows.
  EXPECT_EQ(open("{FE 01 00}" + lines(100)), 1);
  expect_page(kTallOptions, 14, line_texts(0, 32));
  EXPECT_EQ(show_text_page(0), 1);
  expect_page(kTallOptions, 14, line_texts(0, 33));
  // Page 1 starts after the 31st line advance.
  EXPECT_EQ(show_text_page(1), 1);
  expect_page(kTallOptions, 14, line_texts(31, 33));
  EXPECT_EQ(show_text_page(pages_ - 1), 0);
  EXPECT_EQ(console_recent_output(), "");
}

TEST_F(TextReaderTest, WithoutLeadingFontEscape) {
  // The first page in the key bar's font, later pages in text_state.text_font's, both
  // 10 apart.
  text_state.text_font = 1;
  open(lines(100));
  expect_page(kKeyFont, 10, line_texts(0, 45));
  show_text_page(1);
  expect_page(kCourier, 10, line_texts(43, 46));
}

TEST_F(TextReaderTest, Escapes) {
  struct Case {
    const char* name;
    const char* text;
    const char* font;        // of the first page
    const char* later_font;  // of page 0 shown again, with text_state.text_font 0 before
    const char* drawn;
  };
  const Case cases[] = {
      {"colours are ignored", "{FE 01 00 FE 02 04 FE 03 02}ab{FE 02 0E}cd{FE 03 01}ef{00}", kTallOptions,
       kTallOptions, "abcdef "},
      {"an unknown leading escape drops its code and one byte", "{FE 41 42 FE 01 01}ab{00}", kCourier,
       kCourier, "ab "},
      {"FE FE at the start is the first character", "{FE FE}ab{00}", kKeyFont, kTallOptions,
       "\xFE" "ab "},
      {"FE FE inside is a character", "{FE 01 00}ab{FE FE}cd{00}", kTallOptions, kTallOptions,
       "ab\xFE" "cd "},
      {"an unknown escape inside goes with one byte", "{FE 01 00}ab{FE 41 42}cd{00}", kTallOptions,
       kTallOptions, "abcd "},
      {"a font escape inside is skipped", "{FE 01 00}ab{FE 01 01}cd{00}", kTallOptions, kTallOptions,
       "abcd "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_next_case();
    text_state.text_font = 0;
    EXPECT_EQ(open(c.text), 0);
    expect_page(c.font, 10, {c.drawn});
    EXPECT_EQ(show_text_page(0), 0);
    expect_page(c.later_font, 10, {c.drawn});
  }
}

TEST_F(TextReaderTest, StopRulesDiffer) {
  // After 31 lines the 32nd (top 434) gets "######" (600 wide) and then a
  // word that does not fit: the first page stops before moving it to 448,
  // page 0 shown again draws it there.
  const std::string text = "{FE 01 00}" + lines(31) + "######{00}######{00}a{0D}b{00}";
  EXPECT_EQ(open(text), 0);
  std::vector<std::string> expected = line_texts(0, 31);
  expected.push_back("###### ");
  expect_page(kTallOptions, 14, expected);
  EXPECT_EQ(show_text_page(0), 1);
  expected.push_back("###### a ");
  expect_page(kTallOptions, 14, expected);
}

TEST_F(TextReaderTest, LinesTooWide) {
  // "W" wider than 620 gives 1 with nothing laid out; a single character
  // wider than 620 stops the page with 0.
  EXPECT_EQ(open("{FE 01 02}ab{00}"), 1);
  EXPECT_EQ(show_text_page(0), 1);
  EXPECT_EQ(open("{FE 01 03}ab{00}aM{00}c{00}"), 0);
  EXPECT_EQ(show_text_page(0), 0);
  expect_page(kWideMOptions, 10, {"ab ", "a"});
}

TEST_F(TextReaderTest, Failures) {
  open("{FE 01 00}ab{00}");
  const std::string spill = text_state.spill_name;

  // No spill file: the page area stays as it was.
  const std::vector<std::string> before = page();
  std::snprintf(text_state.spill_name, sizeof text_state.spill_name, "%s/none", tmpdir_.path().c_str());
  EXPECT_EQ(show_text_page(0), 0);
  EXPECT_EQ(console_recent_output(), "Error opening index file!\n");
  EXPECT_EQ(page(), before);
  std::snprintf(text_state.spill_name, sizeof text_state.spill_name, "%s", spill.c_str());

  const struct {
    int32_t page;
    const char* message;
  } bad_pages[] = {{1, "Spilltext error!  Can't read in index file!\n"},
                   {-1, "Spilltext error!  Can't seek in index file!\n"}};
  for (const auto& bad : bad_pages) {
    open("{FE 01 00}ab{00}");  // the end of the run took the last spill file
    const size_t mark = console_recent_output().size();
    EXPECT_EQ(exit_status_of([&] { show_text_page(bad.page); }), kExitFailure);
    EXPECT_EQ(printed_since(mark), bad.message);
  }

  open("{FE 01 00}ab{00}");
  const std::string program = program_path;
  program_path = program + ".missing";
  size_t mark = console_recent_output().size();
  EXPECT_EQ(open_text_reader(0, 10), 0);
  EXPECT_EQ(show_text_page(0), 0);
  EXPECT_EQ(printed_since(mark), "Error opening file!\nError opening file!\n");

  UnseekableFile pipe;
  program_path = pipe.path();
  mark = console_recent_output().size();
  EXPECT_EQ(exit_status_of([] { open_text_reader(100, 10); }), kExitFailure);
  EXPECT_EQ(printed_since(mark), "Displaytext error!  Can't seek in program file!\n");
}

}  // namespace
