/*
 * Feeds marked-up text to convert_markup and compares the result, made readable by
 * show_text_object, with expected strings. Broken text goes through error_of(), which calls
 * markup() and returns the message of the ConvertError. The error cases rely on markup()'s default
 * of three font slots. Colour names are tested on colour_by_name directly, without converting a
 * text.
 */
#include <gtest/gtest.h>

#include "convert/error.h"
#include "convert/markup.h"
#include "text_bytes.h"

using namespace convert;

namespace {

// Slots are 0 to font_count - 1, so with the default 3 the command {font 3} is refused. The
// default start gives font 0, ink 0 and paper 16, the paper that {paper none} writes too.
std::string markup(const std::string& text, int font_count = 3, TextStyle start = {}) {
  return show_text_object(convert_markup(text, "t.txt", MarkupOptions{font_count, start}));
}

std::string error_of(const std::string& text) {
  try {
    markup(text);
  } catch (const ConvertError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace

TEST(Markup, WritesTheAuthoringShape) {
  struct Case {
    const char* text;
    // Commands before the first word change the start itself, yet switching back returns to the
    // style from the options: {ink 4}Red{/ink} starts with ink 4 and goes on with 0.
    const char* bytes;
  } cases[] = {
      {"One two.", "<f 0><i 0><p 16>One_two.|"},
      {"", "<f 0><i 0><p 16>"},
      // Sentences: two separators, only before what starts a sentence.
      {"It ends. Then more! And? no, e.g. this.", "<f 0><i 0><p 16>It_ends.__Then_more!__And?_no,_e.g._this.|"},
      {"He said \"Stop.\" Then (twice.) \"Go\"", "<f 0><i 0><p 16>He_said_\"Stop.\"__Then_(twice.)__\"Go\"|"},
      // Lines join; spaces and tabs collapse; an empty line shows.
      {"one\n  two\tthree  \n\nfour", "<f 0><i 0><p 16>one_two____three|__|four|"},
      {"kept  as   written.  Not doubled", "<f 0><i 0><p 16>kept__as___written.__Not_doubled|"},
      {"a\n\n\n\nb\n\n", "<f 0><i 0><p 16>a|__|__|__|b|"},
      {"\n\nlate start", "<f 0><i 0><p 16>late_start|"},
      // A backslash breaks the line; indentation is kept at paragraph starts.
      {"first\\\nsecond\\\n\n   third", "<f 0><i 0><p 16>first|second|__|___third|"},
      {"back\\\\slash", "<f 0><i 0><p 16>back\\slash|"},
      // Commands before the first word set the start; later ones are escapes.
      {"{font 2}{ink red}{paper white}Title", "<f 2><i 4><p 15>Title|"},
      {"{paper none}{ink 9}x", "<f 0><i 9><p 16>x|"},
      {"{ink 4}Red{/ink} rest", "<f 0><i 4><p 16>Red<i 0>_rest|"},
      {"a {ink yellow}b{/ink} c", "<f 0><i 0><p 16>a_<i 14>b<i 0>_c|"},
      {"{font 1}W{/font}ord and {font 2}{ink 1}two{/ink}{/font}.", "<f 1><i 0><p 16>W<f 0>ord_and_<f 2><i 1>two<i 0><f 0>.|"},
      {"nest {ink 1}a {ink 2}b{/ink} c{/ink} d", "<f 0><i 0><p 16>nest_<i 1>a_<i 2>b<i 1>_c<i 0>_d|"},
      // A switch back just after a word, and one after the space.
      {"{ink 3}a {/ink}b", "<f 0><i 3><p 16>a_<i 0>b|"},
      {"x {ink 3}y\n\n{/ink}z", "<f 0><i 0><p 16>x_<i 3>y|__|<i 0>z|"},
      {"{{not} a }} command", "<f 0><i 0><p 16>{not}_a_}_command|"},
      // Windows-1252 beyond ASCII.
      {"caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x94 \xE2\x80\x9Cq\xE2\x80\x9D", "<f 0><i 0><p 16>caf\\xE9_\\x805_\\x97_\\x93q\\x94|"},
      {"\xEF\xBB\xBFno\xC2\xA0" "break\r\nhere", "<f 0><i 0><p 16>no\\xA0break_here|"},
  };
  for (const Case& c : cases) EXPECT_EQ(markup(c.text), c.bytes) << c.text;
}

TEST(Markup, StartStyleComesFromTheOptions) {
  // Font 1, ink 7 and paper 15 all differ from the defaults. {ink 2} takes the place of 7 in the
  // start, and {/ink} brings back 7, not 0.
  EXPECT_EQ(markup("{ink 2}go{/ink} on", 3, TextStyle{1, 7, 15}), "<f 1><i 2><p 15>go<i 7>_on|");
}

TEST(Markup, ErrorsNameFileLineAndColumn) {
  struct Case {
    const char* text;
    // A faulty command is placed at its opening brace, and one never switched back at the place
    // where it was opened. C0 80 is an overlong form of U+0000, which UTF-8 forbids, so it is
    // refused as an encoding and not as a control character.
    const char* error;
  } cases[] = {
      {"ok\nbad \xE4\xB8\xAD here", "t.txt:2:5: character U+4E2D is not in the fonts' Windows-1252 code page"},
      {"th\xC3\xBEorn", "t.txt:1:3: '\xC3\xBE' (U+00FE) cannot be written"},
      {"a\x01z", "t.txt:1:2: control character U+0001"},
      {"ab\xC3(", "t.txt:1:3: not UTF-8"},
      {"\xC0\x80", "t.txt:1:1: not UTF-8"},
      {"x {font 3}y{/font}", "t.txt:1:3: font slot 3 does not exist (the issue has 3)"},
      {"x {ink pink}y", "t.txt:1:3: {ink pink}: not a colour"},
      {"x {ink 16}y", "t.txt:1:3: {ink 16}: not a colour"},
      {"x {paper 1}y", "t.txt:1:3: {paper} can only come before the first word"},
      {"x {bold}y", "t.txt:1:3: unknown command {bold}"},
      {"x {ink 1", "t.txt:1:3: '{' without '}'"},
      {"x {/ink}", "t.txt:1:3: {/ink} with no {ink} to switch back from"},
      {"a\n b {ink 2}c", "t.txt:2:4: {ink} is never switched back"},
      {"{font x}a", "t.txt:1:1: {font N} needs a font slot number"},
  };
  for (const Case& c : cases) {
    std::string error = error_of(c.text);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "have: " << error << "\nwant: " << c.error;
  }
}

TEST(Markup, ColourNames) {
  EXPECT_EQ(colour_by_name("brown"), 6);
  // Capitals do not matter, and the names here use both gray and grey.
  EXPECT_EQ(colour_by_name("LightGray"), 7);
  EXPECT_EQ(colour_by_name("darkgrey"), 8);
  EXPECT_EQ(colour_by_name("15"), 15);
  // Numbers end at 15; the 16 that {paper none} writes is not a colour.
  EXPECT_EQ(colour_by_name("16"), std::nullopt);
  EXPECT_EQ(colour_by_name(""), std::nullopt);
}
