/*
 * Runs Markdown through convert_markdown and compares the text object, in the readable form of
 * show_text_object, with expected strings. The tests call markdown() for the bytes and warnings,
 * and error_of() calls it to turn a ConvertError into its message. In the expected strings f, i
 * and p in angle brackets set font, ink and paper, _ is a separator and | ends a line. Unless a
 * test passes its own options, the slots of all_slots() apply.
 */
#include <gtest/gtest.h>

#include "convert/error.h"
#include "convert/markdown.h"
#include "text_bytes.h"

using namespace convert;

namespace {

// Slots 1 to 4 for emphasis, strong, headings and code.
MarkdownOptions all_slots() {
  MarkdownOptions options;
  // Slots count from 0, so slot 4 needs five of them. Slot 0 stays with the plain text, as the
  // expected starts show.
  options.font_count = 5;
  options.emphasis_font = 1;
  options.strong_font = 2;
  options.heading_font = 3;
  options.code_font = 4;
  return options;
}

std::string markdown(const std::string& text, std::vector<std::string>* warnings = nullptr,
                     const MarkdownOptions& options = all_slots()) {
  return show_text_object(convert_markdown(text, "t.md", options, warnings));
}

// A conversion that succeeds returns "(no error)", which no case expects, so it fails the test.
// Other exceptions pass through, and googletest reports them.
std::string error_of(const std::string& text) {
  try {
    markdown(text);
  } catch (const ConvertError& e) {
    return e.what();
  }
  return "(no error)";
}

// Each warning gets its own line end, so no warnings give an empty string, and a missing, extra or
// misplaced one shows as a difference.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace

TEST(Markdown, WritesTheTextObjectsTheMarkupWould) {
  struct Case {
    const char* text;
    // A span that closes switches back to the font around it. For ***both*** emphasis opens
    // outside (1) and strong inside (2); strong closes to 1 and emphasis to 0.
    const char* bytes;
    const char* warnings;
  } cases[] = {
      // Paragraphs as the markup's: lines flow, one empty line between
      // blocks, a hard break ends the line, sentences get two separators.
      {"One two.\nThree. Four", "<f 0><i 0><p 16>One_two.__Three.__Four|", ""},
      {"a\n\n\n\nb", "<f 0><i 0><p 16>a|__|b|", ""},
      {"first\\\nsecond  \nthird", "<f 0><i 0><p 16>first|second|third|", ""},
      {"", "<f 0><i 0><p 16>", ""},
      // Emphasis, strong and code in their slots, switched back.
      {"One *two* three.", "<f 0><i 0><p 16>One_<f 1>two<f 0>_three.|", ""},
      {"**Bold** and ***both***", "<f 0><i 0><p 16><f 2>Bold<f 0>_and_<f 1><f 2>both<f 1><f 0>|", ""},
      {"use `x  y` now", "<f 0><i 0><p 16>use_<f 4>x__y<f 0>_now|", ""},
      // Headings, each a paragraph of its own.
      {"Intro\n\n## A *b*\nText", "<f 0><i 0><p 16>Intro|__|<f 3>A_<f 1>b<f 3><f 0>|__|Text|", ""},
      // Lists: a bullet from the fonts' code page, or the item's number.
      {"- one\n- two\n\nafter", "<f 0><i 0><p 16>\\x95_one|\\x95_two|__|after|", ""},
      {"- a\n\n- b", "<f 0><i 0><p 16>\\x95_a|__|\\x95_b|", ""},
      {"- a\n  - b\n- c", "<f 0><i 0><p 16>\\x95_a|____\\x95_b|\\x95_c|", ""},
      {"3. Third\n4) no", "<f 0><i 0><p 16>3._Third|__|4)_no|", ""},
      {"> quoted\n> on", "<f 0><i 0><p 16>____quoted_on|", ""},
      // Code blocks: a line a paragraph, spaces as written.
      {"```\nint a;\n  b();\n```", "<f 0><i 0><p 16><f 4>int_a;|__b();|<f 0>", ""},
      {"text\n\n    indented  code", "<f 0><i 0><p 16>text|__|<f 4>indented__code|<f 0>", ""},
      {"a\n\n---\n\nb", "<f 0><i 0><p 16>a|__|__|b|", ""},
      {"caf&eacute; &amp; \\*tea\\*", "<f 0><i 0><p 16>caf\\xE9_&_*tea*|", ""},
      // What a text cannot show: warned about, its text kept.
      {"see [the site](http://x.org) now", "<f 0><i 0><p 16>see_the_site_now|",
       "t.md:1: a link to http://x.org: the reader has no links; its text is kept, the address left out\n"},
      {"x\n\n![a cat](cat.png)", "<f 0><i 0><p 16>x|__|a_cat|",
       "t.md:3: an image (cat.png): a text cannot show pictures; its description is kept as text (an image item "
       "shows a picture on the page)\n"},
      {"a <b>c</b>\n\n<div>\nd\n</div>", "<f 0><i 0><p 16>a_<b>c</b>|__|<div>|d|</div>|",
       "t.md:1: HTML: the reader shows it as it is written\nt.md:3: HTML: the reader shows it as it is written\n"},
      {"x\n\na | b\n--|--\n1 | 2", "<f 0><i 0><p 16>x|__|a_|_b|--|--|1_|_2|",
       "t.md:3: a table: the reader has no tables; each row is kept as a line of text\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    EXPECT_EQ(markdown(c.text, &warnings), c.bytes) << c.text;
    EXPECT_EQ(joined(warnings), c.warnings) << c.text;
  }
}

TEST(Markdown, WithoutASlotTheTextsOwnFontStaysAndIsWarnedAboutOnce) {
  MarkdownOptions options;
  options.font_count = 2;
  // Not slot 0, so the test shows that an unnamed slot leaves the start font alone: the expected
  // bytes have no switch after the start.
  options.start.font = 1;
  std::vector<std::string> warnings;
  // Four spans lack a slot, but *b* repeats the kind of *a*, so three warnings come.
  EXPECT_EQ(markdown("# T\n\n*a* *b* `c`", &warnings, options), "<f 1><i 0><p 16>T|__|a_b_c|");
  EXPECT_EQ(joined(warnings),
            "t.md:1: a heading is shown in the text's own font: the manifest names no [text] heading_font\n"
            "t.md:3: emphasis (*...*) is shown in the text's own font: the manifest names no [text] emphasis_font\n"
            "t.md:3: code is shown in the text's own font: the manifest names no [text] code_font\n");
}

TEST(Markdown, ErrorsNameFileLineAndColumn) {
  struct Case {
    const char* text;
    // Columns count the Markdown as written, marks included: in the second case a, a space, *, b
    // and a space come before the character, which is column 6.
    const char* error;
  } cases[] = {
      {"ok\n\nbad \xE4\xB8\xAD here", "t.md:3:5: character U+4E2D is not in the fonts' Windows-1252 code page"},
      {"a *b \xE4\xB8\xAD*", "t.md:1:6: character U+4E2D"},
      {"one\\\ntwo \xE4\xB8\xAD", "t.md:2:5: character U+4E2D"},
      {"- x\n- y \xE4\xB8\xAD", "t.md:2:5: character U+4E2D"},
      {"```\n  \xE4\xB8\xAD\n```", "t.md:2:3: character U+4E2D"},
      {"th\xC3\xBEorn", "t.md:1:3: '\xC3\xBE' (U+00FE) cannot be written"},
      {"ab\xC3(", "t.md:1:3: not UTF-8"},
      {"a\nb\x01", "t.md:2:2: control character U+0001"},
      {"a\0b", "t.md:1:2: control character U+0000"},
  };
  for (const Case& c : cases) {
    // A plain conversion would end "a\0b" at its zero. The check looks at the second byte, so a
    // text of one character cannot be added: it would be taken as three bytes.
    const std::string text = c.text[1] == '\0' ? std::string(c.text, 3) : std::string(c.text);
    const std::string error = error_of(text);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "have: " << error << "\nwant: " << c.error;
  }
}
