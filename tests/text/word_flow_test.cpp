// The word flow on its own, in a fixed font (Courier: every glyph and the
// space 8 wide): which texts end up drawn on which lines.
#include "text/word_flow.h"

#include <string>
#include <vector>

#include "platform/fonts.h"
#include "text/text_fixture.h"

namespace {

// Collects what is drawn, line by line, and why each new line started.
struct RecordingLayout {
  std::vector<std::string> lines{""};
  std::vector<LineCause> causes;
  int stop_at_line = -1;  // new_line refuses to start this line

  bool new_line(LineCause cause) {
    if (static_cast<int>(lines.size()) == stop_at_line) return false;
    lines.emplace_back();
    causes.push_back(cause);
    return true;
  }
  void draw(const char* text) { lines.back() += text; }
};

struct FlowResult {
  std::vector<std::string> lines;
  std::vector<LineCause> causes;
  FlowStop stop;
};

FlowResult flow(const std::string& text, int width, int stop_at_line = -1) {
  RecordingLayout layout;
  layout.stop_at_line = stop_at_line;
  WordFlow<RecordingLayout> words(layout, width);
  words.set_space_width(text_width(" "));
  for (unsigned char byte : text)
    if (!words.take(byte)) break;
  return {layout.lines, layout.causes, words.stop()};
}

class WordFlowTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    use_fonts({{wine_font("coure.fon"), kCourier}});
    set_font(kCourier);
    ASSERT_EQ(text_width("W"), 8);
    ASSERT_EQ(text_width(" "), 8);
  }
};

struct FlowCase {
  const char* name;
  std::string text;  // bytes() notation
  int width;
  std::vector<std::string> lines;
};

std::string run(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST_F(WordFlowTest, LaysWordsIntoLines) {
  const FlowCase cases[] = {
      {"separators place the word and one space", "ab{00}cd{20}", 620, {"ab cd "}},
      {"two separators give two spaces", "Hi.{00 00}So{00}", 620, {"Hi.  So "}},
      {"leading separators indent", "{00 00 00}ab{00}", 620, {"   ab "}},
      {"a last word without separator is never placed", "ab{00}cd", 620, {"ab "}},
      {"breaks start lines, 0A like 0D", "ab{0D}cd{0A}ef{00}", 620, {"ab ", "cd ", "ef "}},
      {"a run of breaks gives one", "ab{0D 0D 0A}cd{00}", 620, {"ab ", "cd "}},
      {"a break at the start is ignored", "{0D}ab{00}", 620, {"ab "}},
      // The two NULs leave their spaces and the second CR ends the empty
      // word with one more.
      {"CR NUL NUL CR is one empty line", "ab{0D 00 00 0D}cd{00}", 620, {"ab ", "   ", "cd "}},
      {"a word ends at its 61st character", run('x', 100) + "{00}", 2000,
       {run('x', 61) + " " + run('x', 39) + " "}},
      {"the rest of a long word goes on when it does not fit", run('x', 100) + "{00}", 620,
       {run('x', 61) + " ", run('x', 39) + " "}},
      {"a word as wide as what is left does not fit", "aaa{00}bb{00}", 48, {"aaa ", "bb "}},
      {"one pixel more and it fits", "aaa{00}bb{00}", 49, {"aaa bb "}},
      // After "aaa" only 8 are left, not more than a space: R drops to 0,
      // so even the empty word of the next separator goes to a new line.
      {"a space that does not fit leaves nothing", "aaa{00 00}b{00}", 32, {"aaa ", " b "}},
      {"a word wider than the line is split, the next word on a fresh line",
       "abcdefgh{00}x{00}", 24, {"", "abc", "def", "gh", "x "}},
      {"a piece as wide as the line fits", "abc{00}", 24, {"", "abc", ""}},
      {"a break after a split word adds a line", "abcd{0D}e{00}", 24, {"", "abc", "d", "", "e "}},
      {"bytes 01-1F other than breaks and FF are characters", "a{01 09 0B 0C 1F FF}b{00}", 620,
       {"a\x01\x09\x0B\x0C\x1F\xFF" "b "}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FlowResult result = flow(bytes(c.text), c.width);
    EXPECT_EQ(result.lines, c.lines);
    EXPECT_EQ(result.stop, FlowStop::kNone);
  }
}

TEST_F(WordFlowTest, ReportsWhyEachLineStarted) {
  const FlowResult result = flow(bytes("aaa{00}bbbbbb{0D}c{00}"), 40);
  EXPECT_EQ(result.lines, (std::vector<std::string>{"aaa ", "bbbbb", "b", "", "c "}));
  EXPECT_EQ(result.causes, (std::vector<LineCause>{LineCause::kNoFit, LineCause::kPiece,
                                                    LineCause::kPiece, LineCause::kBreak}));
}

TEST_F(WordFlowTest, StopsOnACharacterWiderThanTheLine) {
  const FlowResult result = flow(bytes("ab{00}cd{00}"), 7);
  EXPECT_EQ(result.stop, FlowStop::kPieceTooWide);
  EXPECT_EQ(result.lines, (std::vector<std::string>{"", ""}));
}

TEST_F(WordFlowTest, StopsWithoutPlacingWhenTheLayoutRefusesALine) {
  const FlowResult result = flow(bytes("aaa{00}bbb{00}ccc{00}"), 40, 1);
  EXPECT_EQ(result.stop, FlowStop::kLayoutStopped);
  EXPECT_EQ(result.lines, (std::vector<std::string>{"aaa "}));
}

}  // namespace
