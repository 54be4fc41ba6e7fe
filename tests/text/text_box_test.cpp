// Text boxes drawn from a real program file in real fonts, compared with
// the same words drawn straight with out_text where the box should put them.
#include "text/text_box.h"

#include <functional>
#include <string>

#include "container/issue_data.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "text/test_fonts.h"
#include "text/text_fixture.h"

namespace {

constexpr int kX = 100, kY = 60;
// Courier: 8 wide, pitch 13, ascent 11, so the first line's top is at 2.
constexpr const char* kCourierText = "{FE 01 00 FE 02 0F}";

class TextBoxTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // The order fixes the numbers used in the texts: {FE 01 n} picks slot n, so 0 is Courier, 3 is
    // Tall, and 4 is the first number past the end. {FE 02 n} sets the ink and {FE 03 n} the
    // paper; {00} ends a word and {0D} a line, both drawn with a space after the word.
    use_fonts({{wine_font("coure.fon"), kCourier},
               {wine_font("sserife.fon"), kSansSerif16},
               {wine_font("smalle.fon"), kSmallFonts},
               {test_font_file(TestFont::kTall), kTallOptions}});
  }

  // Draws the text into the box at (kX, kY); what the screen shows around it.
  std::vector<std::string> box(const std::string& notation, int width = 200, int height = 100,
                               int letter = -1) {
    const uint32_t offset = text(notation);
    const uint32_t size = static_cast<uint32_t>(bytes(notation).size());
    return drawing(width, height, [&] {
      result_ = draw_text_box(offset, size, 10, kX, kY, static_cast<int16_t>(width),
                              static_cast<int16_t>(height), static_cast<int16_t>(letter));
    });
  }

  // The screen around the box after fn draws in the box's viewport.
  static std::vector<std::string> drawing(int width, int height, const std::function<void()>& fn) {
    // Clearing puts back the whole-screen viewport, so the box's viewport must be set after it.
    // Both sides of a comparison pass through here and start from the same blank screen and
    // Courier, so it does not matter which one EXPECT_EQ evaluates first.
    clear_screen();
    set_font(kCourier);
    set_viewport(kX, kY, kX + width, kY + height);
    fn();
    // The margin of 4 pixels on each side makes ink that strays just outside the box fail the
    // comparison too.
    return screen(kX - 4, kY - 4, kX + width + 4, kY + height + 4);
  }

  // Draws texts at positions in the current font and colour.
  static void put(int x, int y, const char* text) {
    move_to(x, y);
    out_text(text);
  }

  static constexpr const char* kSmallFonts = "t'Small Fonts'";
  // Set only by box(); the expected drawing leaves it alone, so it can be checked after the
  // comparison. It starts at -1, which is neither of the results the tests expect, 0 and 1.
  int16_t result_ = -1;
};

// The first baseline lies one pitch below the box's top, and the text's top is that less the
// ascent: 13 - 11 = 2 for Courier, 14 - 11 = 3 for Tall.
TEST_F(TextBoxTest, FirstLineTopIsTheBaselineLessTheAscent) {
  // Ascent 11 under the pitch of 13.
  EXPECT_EQ(box(std::string(kCourierText) + "ab{00}cd{00}"), drawing(200, 100, [] {
              set_color(15);
              put(0, 2, "ab cd ");
            }));
  EXPECT_EQ(result_, 0);
  // Pitch 14 and ascent 11.
  EXPECT_EQ(box("{FE 01 03 FE 02 0F}ab{00}"), drawing(200, 100, [] {
              set_font(kTallOptions);
              set_color(15);
              put(0, 3, "ab ");
            }));
  // No font escape: baseline at the default line height 10, ascent 0.
  EXPECT_EQ(box("{FE 02 0F}ab{00}"), drawing(200, 100, [] {
              set_color(15);
              put(0, 10, "ab ");
            }));
}

TEST_F(TextBoxTest, FontChangesKeepTheBaseline) {
  // "cd" in MS Sans Serif 16 (ascent 13) stands on Courier's baseline 13;
  // the next line is 16 lower.
  EXPECT_EQ(box(std::string(kCourierText) + "ab{FE 01 01}cd{0D}ef{00}"), drawing(200, 100, [] {
              set_color(15);
              put(0, 2, "ab");
              set_font(kSansSerif16);
              // x = 16 is past two Courier letters of 8. The top is 13 - 13 = 0, and the next
              // baseline, 13 + 16 = 29, puts "ef" at 29 - 13 = 16.
              put(16, 0, "cd ");
              put(0, 16, "ef ");
            }));
}

TEST_F(TextBoxTest, InkChangeSplitsAWordIntoColours) {
  EXPECT_EQ(box("{FE 01 00 FE 03 0F}ab{FE 02 04}cd{00}"), drawing(200, 100, [] {
              set_color(15);
              // The viewport clips this whole-screen fill to the box, which is what a leading
              // paper escape paints. With no ink escape before it, "ab" comes out in colour 0.
              draw_rectangle(kRectFill, 0, 0, 639, 479);
              set_color(0);
              put(0, 2, "ab");
              set_color(4);
              // No move_to here: "cd" goes on where "ab" ended, since an ink change inside a word
              // adds no space.
              out_text("cd ");
            }));
}

TEST_F(TextBoxTest, LeadingPaperPaintsExactlyTheBox) {
  box("{FE 03 0F}", 50, 30);
  EXPECT_EQ(pixels_not(15, kX, kY, kX + 50, kY + 30), 0);
  // Viewport corners are inclusive, so a 50 by 30 box covers x 100 to 150 and y 60 to 90. The four
  // areas above, below, left and right of it must still be colour 0.
  EXPECT_EQ(pixels_not(0, 0, 0, 639, kY - 1) + pixels_not(0, 0, kY + 31, 639, 479) +
                pixels_not(0, 0, kY, kX - 1, kY + 30) + pixels_not(0, kX + 51, kY, 639, kY + 30),
            0);
  // Paper hex 10 is 16, one past the last colour, and paints nothing.
  box("{FE 03 10}", 50, 30);
  EXPECT_EQ(pixels_not(0, 0, 0, 639, 479), 0);
}

// A word that would reach the box's full width moves down, even from the start of a line:
// "abcdefghij" is 10 * 8 = 80 wide in an 80 wide box, so it is drawn at 2 + 13 = 15 and the first
// line stays empty. FE FE is dropped here, whereas the text reader shows it as a character.
TEST_F(TextBoxTest, EscapesInsideTheText) {
  // In an 80 wide box "abcdefghij" is exactly as wide as the line.
  struct Case {
    const char* name;
    const char* text;
    std::function<void()> expected;
  };
  const Case cases[] = {
      {"paper inside ends the word without a space, no fill", "abcdefgh{FE 03 0F}ij{00}",
       [] {
         put(0, 2, "abcdefgh");
         put(0, 15, "ij ");
       }},
      {"paper 16 inside changes nothing", "abcdefgh{FE 03 10}ij{00}", [] { put(0, 15, "abcdefghij"); }},
      {"FE FE inside is dropped", "ab{FE FE}cd{00}", [] { put(0, 2, "abcd "); }},
      {"an unknown escape inside drops only its code", "ab{FE 41}cd{00}", [] { put(0, 2, "abcd "); }},
      {"a word that does not fit at a colour change moves on with a space",
       "abcdefgh{00}ij{FE 02 0F}k{00}",
       [] {
         put(0, 2, "abcdefgh ");
         put(0, 15, "ij k ");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box(std::string(kCourierText) + c.text, 80), drawing(80, 100, [&] {
                set_color(15);
                c.expected();
              }));
    EXPECT_EQ(result_, 0);
  }
}

// At the start an unknown code is kept as text, so hex 41 shows as "A"; inside the text the same
// code is dropped.
TEST_F(TextBoxTest, LeadingEscapes) {
  struct Case {
    const char* name;
    const char* text;
    int colour;
    const char* drawn;
  };
  const Case cases[] = {
      // The second FE starts an ink escape inside the text.
      {"FE FE at the start", "{FE FE 02 04}ab{00}", 4, "ab "},
      {"an unknown escape's code is the first byte", "{FE 41}b{00}", 15, "Ab "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box(std::string(kCourierText) + c.text), drawing(200, 100, [&] {
                set_color(c.colour);
                put(0, 2, c.drawn);
              }));
  }
}

// Five letters of 8 fill the 40 wide box. The word first moves off the empty first line, then
// breaks after each five letters; the rest, "kl", keeps its line to itself and "m" starts another.
TEST_F(TextBoxTest, SplitsAWordWiderThanTheBox) {
  EXPECT_EQ(box(std::string(kCourierText) + "abcdefghijkl{00}m{00}", 40), drawing(40, 100, [] {
              set_color(15);
              put(0, 15, "abcde");
              put(0, 28, "fghij");
              put(0, 41, "kl");
              put(0, 54, "m ");
            }));
}

// Line tops are 2, 15 and 28, so a third line would end at 41, below a 30 high box. Result 1 means
// text was left over, and the strip needs that, a letter of 0 or more, a width over 70 and a
// height over 14.
TEST_F(TextBoxTest, ResultAndMoreStrip) {
  // Courier lines are 13 apart: three lines leave a 30 high box.
  const std::string three_lines = std::string(kCourierText) + "a{0D}b{0D}c";
  struct Case {
    const char* name;
    std::string text;
    int width, height, letter;
    int result;
    bool strip;
  };
  const Case cases[] = {
      {"the whole text fits", std::string(kCourierText) + "a{00}", 200, 30, 0, 0, false},
      {"the text's end is tested before the box's height",
       std::string(kCourierText) + "a{0D}b{0D}", 200, 30, 0, 0, false},
      {"overflow with a letter", three_lines, 200, 30, 0, 1, true},
      {"overflow on the section screen", three_lines, 200, 30, -1, 1, false},
      {"70 wide is too narrow for the strip", three_lines, 70, 30, 0, 1, false},
      {"71 wide", three_lines, 71, 30, 0, 1, true},
      {"14 high is too low for the strip", std::string(kCourierText) + "a{0D}b", 200, 14, 0, 1, false},
      {"15 high", std::string(kCourierText) + "a{0D}b", 200, 15, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box(c.text, c.width, c.height, c.letter);
    EXPECT_EQ(result_, c.result);
    // The strip's outline starts 14 above the box's bottom in colour 8, and its fill ends 1 above
    // the bottom in colour 7. Without a strip neither colour is on the screen, as the text is 15
    // on 0.
    EXPECT_EQ(pixel(kX, kY + c.height - 14) == 8, c.strip);
    EXPECT_EQ(pixel(kX + 1, kY + c.height - 1) == 7, c.strip);
  }
}

TEST_F(TextBoxTest, MoreStripNamesTheLetter) {
  const std::string text = std::string(kCourierText) + "a{0D}b{0D}c{0D}d{0D}e{0D}f{0D}g{0D}h{0D}";
  EXPECT_EQ(box(text, 120, 40, 3), drawing(120, 40, [] {
              set_color(15);
              put(0, 2, "a ");
              put(0, 15, "b ");
              put(0, 28, "c ");
              // The strip goes over the third line: "c" at 28 is drawn first and then covered by
              // the box from 26 to 40, so this order matters. Letter 3 counts from A = 0 and gives
              // D.
              set_color(8);
              draw_rectangle(kRectOutline, 0, 26, 120, 40);
              set_color(7);
              draw_rectangle(kRectFill, 1, 27, 119, 39);
              set_color(0);
              set_font("t'helv' b h11");
              put(3, 28, "ALT-D=More");
            }));
  EXPECT_EQ(result_, 1);
}

TEST_F(TextBoxTest, BoxNarrowerThanW) {
  // Nothing drawn and the program file not even opened.
  program_path = program_.path() + ".missing";
  EXPECT_EQ(box("{FE 03 0F}a{00}", 7), drawing(7, 100, [] {}));
  EXPECT_EQ(result_, 1);
  // A try at opening the missing file would have printed "Error opening file!", so silence shows
  // that the width test comes first. Courier's "W" is 8 wide and the box 7; not even the leading
  // paper is painted.
  EXPECT_EQ(console_recent_output(), "");
}

// Each text starts with or includes a leading paper escape, so the painted box shows how far the
// drawing got. Ink hex 10 is 16, past the last colour, and slot 4 is past the four registered.
// Only a bad ink at the start prints a message; inside the text, the word so far is drawn without
// its space and the rest is dropped.
TEST_F(TextBoxTest, StopsWithResultZero) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
    std::function<void()> expected;
  };
  const auto paper = [] {
    set_color(15);
    draw_rectangle(kRectFill, 0, 0, 639, 479);
    set_color(0);
  };
  const Case cases[] = {
      {"bad ink at the start", "{FE 03 0F FE 02 10}ab{00}", "Bad Ink", paper},
      {"bad ink inside, after the word so far", "{FE 01 00 FE 03 0F}ab{00}cd{FE 02 10}ef{00}", "",
       [&] {
         paper();
         put(0, 2, "ab cd");
       }},
      {"font slot equal to the font count at the start", "{FE 03 0F FE 01 04}ab{00}", "", paper},
      {"font slot equal to the font count inside", "{FE 01 00 FE 03 0F}ab{FE 01 04}cd{00}", "",
       [&] {
         paper();
         put(0, 2, "ab");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_next_case();
    EXPECT_EQ(box(c.text), drawing(200, 100, c.expected));
    EXPECT_EQ(result_, 0);
    EXPECT_EQ(console_recent_output(), c.message);
  }
}

// "W" fits, so the box passes the width test at the start and the stop comes from "M" itself. What
// was read before it is still drawn, at 13, below the first line of an 11 pitch; "b" is never
// reached.
TEST_F(TextBoxTest, StopsOnACharacterWiderThanTheBox) {
  // Small Fonts: "W" 8 wide fits an 8 wide box, "M" 9 wide does not.
  EXPECT_EQ(box("{FE 01 02 FE 02 0F}aM{00}b{00}", 8), drawing(8, 100, [] {
              set_font(kSmallFonts);
              set_color(15);
              put(0, 13, "a");
            }));
  EXPECT_EQ(result_, 0);
}

// A file that cannot be opened is reported and gives 0, so the run goes on; one that opens but
// cannot seek to the text's offset ends the process with kExitFailure.
TEST_F(TextBoxTest, ProgramFileFailures) {
  program_path = program_.path() + ".missing";
  EXPECT_EQ(draw_text_box(0, 10, 10, kX, kY, 200, 100, 0), 0);
  EXPECT_EQ(console_recent_output(), "Error opening file!\n");

  start_next_case();
  UnseekableFile pipe;
  program_path = pipe.path();
  EXPECT_EQ(exit_status_of([] { draw_text_box(100, 10, 10, kX, kY, 200, 100, 0); }), kExitFailure);
  EXPECT_EQ(console_recent_output(), "Displaytext error!  Can't seek in program file!\n");
}

}  // namespace
