// The text layer beside video memory: what out_text adds to it, what
// drawing over it takes away, and the screen's text in reading order as the
// hosts give it on.
#include "platform/text_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts_platform/font_fixtures.h"
#include "host/common/screen_text.h"
#include "platform/charsets.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

// ' ' to 'Z', 4 rows high: a blank 2 pixels wide, every other glyph a
// 3x3 block of ink over an empty row, 4 wide with a blank column.
fonwriter::FontDescription blocks() {
  std::vector<std::vector<std::string>> glyphs = {{"..", "..", "..", ".."}};
  for (int c = '!'; c <= 'Z'; ++c) glyphs.push_back({"###.", "###.", "###.", "...."});
  return rows_font("Blocks", 3, ' ', glyphs);
}

class TextLayerTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    set_video_mode(kMode640x480);
    ASSERT_EQ(register_fonts(temp_fon({blocks()}).c_str()), 1);
    ASSERT_EQ(set_font("n1"), 1);
  }

  static void say(int x, int y, const char* text) {
    move_to(x, y);
    out_text(text);
  }
  static void fill(int x1, int y1, int x2, int y2) { draw_rectangle(kRectFill, x1, y1, x2, y2); }

  // The listing a script's `text` writes.
  static std::string listing() { return screen_text_listing(); }
};

TEST_F(TextLayerTest, WordsAndSpacesDrawnInTurnAreOneRun) {
  set_color(15);
  fill(0, 0, 639, 479);
  set_color(1);
  say(10, 20, "AB");
  out_text(" ");
  out_text("CD");
  out_text(" ");
  ASSERT_EQ(text_layer.run_count, 1);
  const TextRun& run = text_layer.runs[0];
  EXPECT_EQ(std::string(text_layer.bytes + run.first, run.length), "AB CD ");
  // The box ends with the last cell that is no blank.
  EXPECT_EQ(listing(), "10 20 18 4 AB CD\n");
  EXPECT_EQ(run.font_height, 4);
  EXPECT_EQ(run.ink, 1);
  EXPECT_EQ(run.paper, 15);
  EXPECT_EQ(run.ink_x1, 10);
  EXPECT_EQ(run.ink_x2, 26);
  EXPECT_EQ(run.ink_y2, 22);

  // What breaks a run: another place, colour or viewport, or drawing in
  // between; a move back to where the run ended goes on with it.
  say(30, 20, "E");
  set_color(2);
  out_text("F");
  set_color(1);
  set_pixel(600, 400);
  out_text("G");
  set_viewport(0, 0, 600, 479);
  move_to(42, 20);
  out_text("H");
  EXPECT_EQ(listing(), "10 20 24 4 AB CD E\n34 20 4 4 F\n38 20 4 4 G\n42 20 4 4 H\n");
}

TEST_F(TextLayerTest, OnlyTheCharactersInsideTheViewportCount) {
  set_viewport(100, 100, 109, 199);
  say(-5, 0, "ABCDEF");  // cells at 95, 99, 103, 107, 111, 115: B, C and D show
  say(0, -3, "A");       // one row shows
  say(0, -4, "A");       // none: not recorded
  say(0, 100, "A");
  EXPECT_EQ(listing(), "100 100 10 4 BCD\n100 100 4 1 A\n");
}

// Covers in turn, each case on a fresh screen with "ABC" at (100, 100):
// its glyphs' pixels are (100..110, 100..102).
TEST_F(TextLayerTest, DrawingOverATextDropsItOnceNothingOfItShows) {
  struct Case {
    const char* what;
    void (*draw)();
    bool gone;
  } cases[] = {
      {"a fill over it all", [] { fill(90, 99, 120, 103); }, true},
      {"a fill over its pixels, not its empty row", [] { fill(100, 100, 110, 102); }, true},
      {"a fill short by a column", [] { fill(100, 100, 109, 102); }, false},
      {"two fills side by side, each from top to bottom",
       [] { fill(100, 90, 104, 110); fill(105, 90, 130, 110); }, true},
      {"two fills one above the other, each from side to side",
       [] { fill(0, 100, 639, 100); fill(0, 101, 639, 102); }, true},
      {"fills that leave a row", [] { fill(0, 100, 639, 100); fill(0, 102, 639, 102); }, false},
      {"straight lines and a fill", [] {
         move_to(0, 100), line_to(639, 100);
         draw_rectangle(kRectOutline, 0, 101, 639, 102);
       }, true},
      {"a slanted line and pixels", [] {
         move_to(99, 99), line_to(111, 103);
         for (int y = 100; y <= 102; ++y)
           for (int x = 100; x <= 110; x += 2) set_pixel(x, y);
       }, false},
      {"picture rows", [] {
         const uint8_t row[40] = {};
         for (int y = 98; y < 104; ++y) put_row(95, y, row, 40);
       }, true},
      {"the same text again in its place", [] { say(100, 100, "ABC"); }, false},
      {"a mode switch", [] { set_video_mode(kMode640x480); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_video_mode(kMode640x480);
    set_color(9);
    say(100, 100, "ABC");
    set_color(4);
    c.draw();
    EXPECT_EQ(listing(), c.gone ? "" : "100 100 12 4 ABC\n");
  }
}

TEST_F(TextLayerTest, ReadingOrderRowsTopDownRunsLeftToRightBlocksByViewport) {
  // Two columns, each a viewport of its own, drawn right one first, and
  // labels with the whole screen as their viewport.
  set_viewport(300, 50, 400, 200);
  say(0, 0, "RIGHT");
  say(0, 10, "COLUMN");
  set_viewport(100, 50, 200, 200);
  say(0, 0, "LEFT");
  say(30, 10, "TWO");
  say(0, 11, "ONE");  // a little lower, on the same row
  set_viewport(0, 0, 639, 479);
  say(600, 470, "TAB");
  say(20, 20, "TITLE");
  EXPECT_EQ(screen_text(), "TITLE\n\nLEFT\nONE TWO\n\nRIGHT\nCOLUMN\n\nTAB\n");
  const std::vector<ScreenTextRun> runs = screen_text_runs();
  ASSERT_EQ(runs.size(), 7u) << listing();
  EXPECT_EQ(runs[2].text, "ONE");
  EXPECT_EQ(runs[2].row, runs[3].row);
  EXPECT_EQ(runs[2].block, runs[1].block);
  EXPECT_NE(runs[4].block, runs[3].block);
  // Runs that touch join as they stand; runs of blanks are left out.
  set_video_mode(kMode640x480);
  say(10, 10, "A");
  set_color(3);
  out_text("B");
  say(10, 30, "   ");
  EXPECT_EQ(screen_text(), "AB\n");
}

TEST_F(TextLayerTest, CodesAsUnicodeByTheFontsCharacterSet) {
  struct Case {
    uint8_t charset, code;
    char32_t want;
  } cases[] = {
      {kCharsetAnsi, 'A', U'A'},      {kCharsetAnsi, 0x80, U'\u20AC'}, {kCharsetAnsi, 0xE9, U'\u00E9'},
      {kCharsetAnsi, 0x93, U'\u201C'}, {kCharsetAnsi, 0x81, U'\uFFFD'}, {kCharsetAnsi, 0x01, U'\uFFFD'},
      {kCharsetOem, 0x82, U'\u00E9'},  {kCharsetOem, 0x01, U'\u263A'},  {kCharsetOem, 0xDB, U'\u2588'},
      {2, 0xE9, U'\u00E9'},  // a symbol font is read as ANSI
  };
  for (const Case& c : cases)
    EXPECT_EQ(unicode_of(c.charset, c.code), c.want) << int{c.charset} << " " << int{c.code};
  std::string text;
  for (char32_t c : {U'A', U'\u00E9', U'\u20AC', U'\U0001F600'}) append_utf8(c, &text);
  EXPECT_EQ(text, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  std::string json;
  append_json_string("say \"hi\"\\\n", &json);
  EXPECT_EQ(json, "say \\\"hi\\\"\\\\\\u000a");
}

// A full layer takes no more text and loses none it has; the room dropped
// runs took is used again.
TEST_F(TextLayerTest, AFullLayerTakesNoMore) {
  for (int i = 0; i < TextLayer::kRunCapacity + 10; ++i) {
    set_color(i % 2 + 1);
    say(0, 0, "AB");
  }
  EXPECT_EQ(text_layer.run_count, 1);  // each replaces the one before
  std::string long_text(300, 'A');
  for (int i = 0; i < 200; ++i) say(i % 2 * 320, i * 5 % 475, long_text.c_str());
  EXPECT_LE(text_layer.byte_count, TextLayer::kByteCapacity);
  const int full = text_layer.run_count;
  EXPECT_LT(full, 200);
  fill(0, 0, 639, 479);
  EXPECT_EQ(text_layer.run_count, 0);
  say(5, 5, long_text.c_str());
  EXPECT_EQ(text_layer.run_count, 1);
  text_layer_enable(false);
  say(5, 50, "A");
  EXPECT_EQ(text_layer.run_count, 0);
}

}  // namespace
