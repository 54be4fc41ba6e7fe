// Reading manifests: what a good one gives, and the message of a bad one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "convert/image.h"
#include "manifest.h"
#include "object_folder.h"

namespace {

// Fixture that feeds manifest text straight from memory to the parser and checks the outline, the
// error or the warnings that come back. The picture, font and text files the manifests name sit in
// the fixture's folder, and tests add more there before they parse.
class ManifestTest : public ObjectFolderTest {
 protected:
  // Returns the parser's own result, so a test can assert success or failure. Leaving out
  // `warnings` passes null, which the tests that look at errors alone rely on.
  bool parse(const std::string& text, IssueOutline* outline, std::string* error,
             std::vector<std::string>* warnings = nullptr) {
    // The text comes from the argument and not from issue.toml. The path serves as the prefix of
    // messages, and it is all the parser is told about where the folder lies, so a bare name such
    // as a.gif depends on it.
    return parse_manifest(text, folder_.path("issue.toml"), outline, error, warnings);
  }
};

// Takes one good manifest through the parser and checks a value of nearly every kind: stamp,
// fonts, pictures, backgrounds, items and labels. Parsing succeeds even though warnings are
// reported, so warnings and errors are separate results.
TEST_F(ManifestTest, TheSampleManifest) {
  IssueOutline outline;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(parse(kSampleManifest, &outline, &error, &warnings)) << error;
  // The sample's GIF is in colours of its own, which quire-bind points out
  // for the pages it is drawn on; the 30 x 40 item is another shape than the
  // picture, and one item lies left of the screen on purpose.
  const std::string at = folder_.path("issue.toml") + ":";
  // These are the beginnings of the warnings, in the order the parser gives them. The corners in
  // the third are x, y and then x + width, y + height: an item at (-5, 0), 1 by 1, ends at (-4,
  // 1).
  const std::vector<std::string> expected = {
      at + "16:35: sections[0].items[0].file: a.gif: 64 colours a page cannot show",
      at + "16:35: sections[0].items[0].file: a.gif: the picture (48 x 36) is shown 44 % narrower than it is",
      at + "23:10: sections[0].pages[0].items[2]: the item (-5, 0) - (-4, 1) starts off the screen",
      at + "28:35: sections[1].pages[0].items[0].file: a.gif: 64 colours a page cannot show",
  };
  // Asserted, not merely expected, because the loop below indexes `warnings` by the length of
  // `expected`.
  ASSERT_EQ(warnings.size(), expected.size()) << testing::PrintToString(warnings);
  // rfind with position 0 can match at the start alone, so 0 means "begins with". The rest of a
  // warning's wording is free to change.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(warnings[i].rfind(expected[i], 0), 0u) << warnings[i];
  // A date becomes four bytes: the year with its low byte first, then month and day. 0xEA, 0x07 is
  // 0x07EA = 2026, so this is 15 January 2026.
  EXPECT_EQ(*outline.stamp, (StampBytes{0xEA, 0x07, 1, 15}));
  ASSERT_EQ(outline.fonts.size(), 2u);
  EXPECT_EQ(outline.fonts[0].file->bytes.size(), 12704u);
  EXPECT_EQ(outline.fonts[0].options, "t'System' h16");
  // A font entry without a file still takes its slot and keeps its options, so the numbering of
  // the entries after it does not shift.
  EXPECT_FALSE(outline.fonts[1].file);
  EXPECT_EQ(outline.fonts[1].options, "n1");
  EXPECT_EQ(outline.startup_pictures.size(), 1u);
  EXPECT_EQ(outline.farewell_pictures.at(0).path, "a.gif");
  ASSERT_EQ(outline.sections.size(), 2u);
  const SectionOutline& s = outline.sections[0];
  EXPECT_EQ(s.background.x2, 622);
  EXPECT_EQ(s.background.colour, 3);
  EXPECT_EQ(s.items.at(0).kind, kItemImage);
  EXPECT_EQ(s.items[0].height, 40);
  const PageOutline& page = s.pages.at(0);
  EXPECT_EQ(page.background.x1, 2);
  EXPECT_EQ(page.background.colour, 1);
  ASSERT_EQ(page.items.size(), 3u);
  EXPECT_EQ(page.items[0].kind, kItemVoid);
  EXPECT_EQ(page.items[1].kind, kItemText);
  const std::vector<uint8_t>& text = page.items[1].object->bytes;
  EXPECT_EQ(std::string(text.begin(), text.end()), "a text object");
  EXPECT_EQ(page.items[2].kind, kItemNone);
  EXPECT_EQ(page.items[2].x, -5);
  EXPECT_FALSE(page.items[2].object);
  EXPECT_EQ(outline.sections[1].label, "1=\xC9T\xC9");  // one byte a character
  // The page screen's colours run from 0 to 15, so 16 is the first value that is none of them.
  EXPECT_EQ(outline.sections[1].background.colour, 16);  // left unfilled by default
}

// Each case is parsed on its own and must fail with a message that begins with file, line, column
// and field path. The limits are tested one past the edge: 146 characters for 145, 17 entries for
// 16, 27 pages for 26.
TEST_F(ManifestTest, BadManifestsNameFileLineAndField) {
  const std::string section = "[[sections]]\nlabel = \"0\"\n";
  const std::string item = "[[sections.pages]]\n[[sections.pages.items]]\n";
  auto repeat = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  // A wrong value is reported where the value starts, an unknown field at its name, and a missing
  // field or too many tables at the header of the table or of the first entry. The syntax error
  // checks the position alone.
  struct Case {
    std::string text;
    std::string message;  // after "<path>:"
  } cases[] = {
      {"stamp = = 3\n", "1:9: "},
      {section + "colur = 3\n", "3:1: sections[0].colur: unknown field"},
      {section + "colour = -1\n", "3:10: sections[0].colour: expected a whole number from 0 to 32767"},
      {section + "colour = \"red\"\n", "3:10: sections[0].colour: expected a whole number"},
      {section + "rect = [1, 2, 3]\n", "3:8: sections[0].rect: expected [x1, y1, x2, y2]"},
      {section + "rect = [1, 2, 3, 40000]\n",
       "3:18: sections[0].rect[3]: expected a whole number from -32768 to 32767"},
      {"[[sections]]\ncolour = 1\n", "1:1: sections[0].label: missing"},
      {"[[sections]]\nlabel = \"" + std::string(146, 'x') + "\"\n",
       "2:9: sections[0].label: at most 145 characters, not 146"},
      {"[[sections]]\nlabel = \"\u0100\"\n",
       "2:9: sections[0].label: has a character the fonts' code page (Windows-1252) lacks"},
      {section + item + "kind = \"photo\"\nx = 0\ny = 0\nwidth = 1\nheight = 1\n",
       "5:8: sections[0].pages[0].items[0].kind: expected none, void, image or text, not 'photo'"},
      {section + item + "kind = \"void\"\nx = 0\ny = 0\nwidth = 1\n",
       "4:1: sections[0].pages[0].items[0].height: missing"},
      {section + item +
           "kind = \"void\"\nx = 0\ny = 0\nwidth = 1\nheight = 1\nfile = \"nope.gif\"\n",
       "10:8: sections[0].pages[0].items[0].file: cannot read"},
      {"[[fonts]]\noptions = \"" + std::string(32, 'o') + "\"\n",
       "2:11: fonts[0].options: at most 31 characters, not 32"},
      {"startup_pictures = \"a.gif\"\n", "1:20: startup_pictures: expected a list of picture file names"},
      {"farewell_pictures = [" + repeat("\"a.gif\", ", 16) + "\"a.gif\"]\n",
       "1:21: farewell_pictures: at most 16 pictures, not 17"},
      {repeat(section, 17), "1:1: sections: at most 16 entries, not 17"},
      {repeat("[[fonts]]\n", 17), "1:1: fonts: at most 16 entries, not 17"},
      {section + repeat("[[sections.pages]]\n", 27),
       "3:1: sections[0].pages: at most 26 entries, not 27"},
      {section + "[[sections.pages]]\n" +
           repeat(
               "[[sections.pages.items]]\nkind = \"none\"\nx = 0\ny = 0\nwidth = 1\nheight = 1\n",
               17),
       "4:1: sections[0].pages[0].items: at most 16 entries, not 17"},
      {"stamp = \"12345\"\n", "1:9: stamp: expected a date (2026-01-31) or 8 hex digits in quotes"},
      {"stamp = \"1234567g\"\n", "1:9: stamp: expected a date"},
      {"sections = 3\n", "1:12: sections: expected a list of tables"},
      {"wat = 1\n", "1:1: wat: unknown field"},
  };
  for (const Case& c : cases) {
    IssueOutline outline;
    std::string error;
    EXPECT_FALSE(parse(c.text, &outline, &error)) << c.text;
    const std::string expected = folder_.path("issue.toml") + ":" + c.message;
    // Compares the beginning only, since an error can hold further lines for further mistakes. The
    // mistake under test must therefore be the first one reported. An error shorter than
    // `expected` simply compares unequal.
    EXPECT_EQ(error.substr(0, expected.size()), expected) << c.text;
  }
}

// One mistake does not hide the next: every field is read and each mistake
// gets its own line (a table's unknown fields first, then its fields).
TEST_F(ManifestTest, EveryMistakeIsReportedAtOnce) {
  const std::string text =
      "stamp = \"xyz\"\n"                                                        // 1
      "wat = 1\n"                                                                // 2
      "[[fonts]]\noptions = \"" + std::string(40, 'o') + "\"\nfile = \"nope.fon\"\n"  // 3-5
      "[[sections]]\ncolour = -2\n"                                              // 6-7
      "[[sections.pages]]\nitems = [\n"                                          // 8-9
      "  { kind = \"photo\", x = 0, y = 0, width = 1, height = 1 },\n"           // 10
      "  { kind = \"void\", x = \"a\", y = 0, width = 1, height = 1, ink = 3 },\n"  // 11
      "  { kind = \"image\", file = \"missing.png\", x = 0, y = 0, width = 9, height = 9 },\n"  // 12
      "]\n"
      "[[sections]]\nlabel = \"1\"\nrect = [1, 2]\n";                            // 14-16
  IssueOutline outline;
  std::string error;
  EXPECT_FALSE(parse(text, &outline, &error));
  const std::string at = folder_.path("issue.toml") + ":";
  const std::string expected[] = {
      "2:1: wat: unknown field",
      "1:9: stamp: expected a date",
      "5:8: fonts[0].file: cannot read",
      "4:11: fonts[0].options: at most 31 characters, not 40",
      "6:1: sections[0].label: missing",
      "7:10: sections[0].colour: expected a whole number from 0 to 32767",
      "10:12: sections[0].pages[0].items[0].kind: expected none, void, image or text, not 'photo'",
      "11:24: sections[0].pages[0].items[1].x: expected a whole number",
      "11:65: sections[0].pages[0].items[1].ink: only text items have it",
      "12:28: sections[0].pages[0].items[2].file: cannot read",
      "16:8: sections[1].rect: expected [x1, y1, x2, y2]",
  };
  std::vector<std::string> lines;
  // Cuts the error at its newlines. For the last line find gives npos, which min turns into the
  // size; `start` then ends up past the size and the loop stops. A newline at the very end adds no
  // empty entry.
  for (size_t start = 0; start < error.size();) {
    const size_t end = std::min(error.find('\n', start), error.size());
    lines.push_back(error.substr(start, end - start));
    start = end + 1;
  }
  // The count catches a mistake reported twice or one that follows from another, and it keeps the
  // loop below within `expected`.
  ASSERT_EQ(lines.size(), std::size(expected)) << error;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(at + expected[i], 0), 0u) << lines[i];
}

// Every count, name and number is checked before a picture is converted:
// an issue of 17 sections (one more than a reader holds) of 17 pages and
// 1,445 pictures is refused with that one mistake, none of its pictures
// read, where it once took every picture's conversion (16 to 22 s).
TEST_F(ManifestTest, ACountIsCheckedBeforeAnyPictureIsConverted) {
  convert::RgbImage picture(300, 200);
  // Gives the picture a gradient instead of one flat colour. x runs past 255, so the cast wraps
  // and column 256 starts again at 0.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) picture.set(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 77});
  convert::save_png(picture, folder_.path("real.png"));
  // Cut after its header: converting it would be a mistake of its own.
  const std::vector<uint8_t> png = file_bytes(folder_.path("real.png"));
  // 33 bytes are the 8 of the PNG signature and the 25 of the IHDR chunk (length 4, type 4, data
  // 13, checksum 4), so the file ends just where the next chunk would begin.
  folder_.write("cut.png", std::string(png.begin(), png.begin() + 33));
  // Writes 17 x 17 x 5 = 1,445 items that all name the same picture. 17 pages and 5 items are
  // within their limits of 26 and 16, so the number of sections is the one count that is wrong.
  auto manifest = [](const std::string& picture) {
    std::string text;
    for (int s = 0; s < 17; ++s) {
      text += "[[sections]]\nlabel = \"" + std::to_string(s % 10) + "=S\"\n";
      for (int p = 0; p < 17; ++p) {
        text += "[[sections.pages]]\nitems = [\n";
        // The items stand side by side at x = 10, 120, 230, 340 and 450, each 100 wide, so the
        // last ends at 550 and none overlaps its neighbour.
        for (int i = 0; i < 5; ++i)
          text += "  { kind = \"image\", file = \"" + picture + "\", x = " + std::to_string(10 + 110 * i) +
                  ", y = 10, width = 100, height = 70 },\n";
        text += "]\n";
      }
    }
    return text;
  };
  IssueOutline outline;
  std::string error;
  EXPECT_FALSE(parse(manifest("cut.png"), &outline, &error));
  // The whole error is compared here, not its beginning: had a picture been converted, the cut PNG
  // would have added a line of its own.
  EXPECT_EQ(error, folder_.path("issue.toml") + ":1:1: sections: at most 16 entries, not 17");
  // The time is printed and not checked, so a slow machine cannot fail the test. The proof that no
  // picture is converted is the cut PNG above.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(parse(manifest("real.png"), &outline, &error));
  std::printf("17 sections of 17 pages, 1,445 pictures: refused in %.0f ms\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  // `error` still held the first parse's message, so an exact match also shows that parsing
  // replaces the old text and does not add to it.
  EXPECT_EQ(error, folder_.path("issue.toml") + ":1:1: sections: at most 16 entries, not 17");
}

// Each case is a sound issue but for one thing the reader would show
// otherwise than its author means, and gets exactly that one warning.
TEST_F(ManifestTest, WarningsForWhatTheReaderWouldShowWrong) {
  // 64 x 48 is a shape of 4:3, which the cases below use both for pictures that fit and for ones
  // that are stretched.
  convert::RgbImage picture(64, 48);
  convert::save_png(picture, folder_.path("p.png"));
  folder_.write("empty.fon", "");
  // Nearly every case begins with this font, because an issue without a usable font file gets a
  // warning of its own, which would break the count of one.
  const std::string font = "[[fonts]]\nfile = \"f.fon\"\noptions = \"t'System' h16\"\n";  // lines 1-3
  const std::string section = "[[sections]]\nlabel = \"0\"\n";                           // lines 4-5
  const std::string page = "[[sections.pages]]\n";                                       // line 6
  // An item that causes no warning, for cases about something else; a page left without items
  // would be warned about.
  const std::string inside = "items = [{ kind = \"none\", x = 10, y = 10, width = 50, height = 50 }]\n";
  auto items = [](const std::string& item) { return "items = [" + item + "]\n"; };
  struct Case {
    std::string manifest;
    // An empty string means that no warning at all is expected. In the corners quoted, none, void
    // and text items end at x + width (600 + 23 = 623), but images one less (10 + 64 - 1 = 73).
    // Eight sections parse, yet get a warning, as the reader shows numbers 0 to 6.
    std::string warning;  // after "PATH:"
  } cases[] = {
      {font + section + page + items("{ kind = \"image\", file = \"t.qtext\", x = 0, y = 0, width = 9, height = 9 }"),
       "7:35: sections[0].pages[0].items[0].file: 't.qtext' is not a GIF picture (no GIF87a or GIF89a signature)"},
      {font + section + page + inside + page, "8:1: sections[0].pages[1]: a page without items"},
      {font + section + page + inside + section + section + section + section + section + section + section,
       "4:1: sections: the reader shows sections 0 to 6"},
      {font + section + "colour = 40\n" + page + inside,
       "6:10: sections[0].colour: colour 40 is none of the page screen's 16 (0 to 15)"},
      {font + section + page + items("{ kind = \"text\", file = \"t.qtext\", x = 600, y = 10, width = 23, height = 9 }"),
       "7:10: sections[0].pages[0].items[0]: the item (600, 10) - (623, 19) runs under the page tabs"},
      {font + section + page + items("{ kind = \"image\", file = \"p.png\", x = 10, y = 420, width = 64, height = 49 }"),
       "7:10: sections[0].pages[0].items[0]: the item (10, 420) - (73, 468) runs under the section tabs"},
      {font + section + "items = [{ kind = \"void\", x = -1, y = 10, width = 50, height = 50 }]\n" + page + inside,
       "6:10: sections[0].items[0]: the item (-1, 10) - (49, 60) starts off the screen"},
      {font + section + page + "rect = [20, 20, 300, 300]\ncolour = 7\n" + inside,
       "9:10: sections[0].pages[0].items[0]: the item (10, 10) - (60, 60) runs past its background (20, 20) - (300, "
       "300)"},
      {"[[fonts]]\nfile = \"f.fon\"\noptions = \"t'System' h12\"\n" + section + page + inside,
       "1:1: fonts[0].options: no font of the issue matches 't'System' h12' exactly, and without b the reader then "
       "keeps whatever font was current"},
      {font + "[[fonts]]\noptions = \"t'System' b h20\"\n" + section + page + inside,
       "4:1: fonts[1].options: no font of the issue is 20 pixels high ('t'System' b h20'); the reader takes "
       "'System' 16 pixels high"},
      {font + "[[fonts]]\noptions = \"t'Courier' b\"\n" + section + page + inside,
       "4:1: fonts[1].options: no font has the face asked for by 't'Courier' b'"},
      {section + page + inside,
       "1:1: fonts: no font file the reader can register: section labels, page letters and texts are invisible"},
      {font + "[[fonts]]\nfile = \"empty.fon\"\n" + section + page + inside,
       "5:8: fonts[1].file: 'empty.fon' is empty: the slot has no font file, only its options"},
      {font + section + page + items("{ kind = \"image\", file = \"p.png\", x = 10, y = 10, width = 202, height = 51 }"),
       "7:35: sections[0].pages[0].items[0].file: p.png: the picture (64 x 48) is shown 200 % wider than it is, to "
       "fill its item"},
      {"startup_pictures = [\"p.png\"]\n" + font + section + page + inside, ""},  // 4:3 fits the photo screen
      {"farewell_pictures = [{ file = \"a.gif\", scale = false }]\n" + font + section + page + inside, ""},
      {"startup_pictures = [{ file = \"p.png\", dither = \"none\" }]\n" + font + section + page +
           items("{ kind = \"void\", file = \"a.gif\", x = 10, y = 10, width = 50, height = 50 }"),
       ""},
      {font + section + page +
           items("{ kind = \"image\", file = \"p.png\", x = 10, y = 10, width = 202, height = 51, stretch = true }"),
       ""},
      {font + section + page + items("{ kind = \"image\", file = \"p.png\", x = -1000, y = 10, width = 1100, height = 10, stretch = true }"),
       "7:35: sections[0].pages[0].items[0].file: p.png: the reader paints at most 1024 columns of a picture"},
      {font, "1:1: sections: the issue has no sections: the reader shows an empty screen without tabs"},
  };
  for (const Case& c : cases) {
    IssueOutline outline;
    std::string error;
    std::vector<std::string> warnings;
    // A warning must not make parsing fail. `warnings` is made anew for each case, so none carries
    // over from the case before.
    ASSERT_TRUE(parse(c.manifest, &outline, &error, &warnings)) << c.manifest << error;
    // The 1024 columns case starts off the screen too; that one is not its point.
    std::erase_if(warnings, [&](const std::string& w) {
      // Applies to the case that names 1024 and to no other. Its item starts at x = -1000, so it
      // is warned about on two counts, and dropping one leaves the single warning that is checked
      // below.
      return c.warning.find("1024") != std::string::npos && w.find("starts off the screen") != std::string::npos;
    });
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << c.manifest << testing::PrintToString(warnings);
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << c.manifest << testing::PrintToString(warnings);
    const std::string want = folder_.path("issue.toml") + ":" + c.warning;
    EXPECT_EQ(warnings[0].substr(0, want.size()), want) << c.manifest;
  }
}

// Parses a manifest, writes it out, parses that and writes it again. The input holds what is
// easily lost on the way: a stamp in hex, a quote and a backslash, a tab and an accented letter.
TEST_F(ManifestTest, WrittenManifestsReadBack) {
  IssueOutline outline;
  std::string error;
  ASSERT_TRUE(
      parse("stamp = \"00ff10ab\"\nstartup_pictures = [\"a.gif\"]\n[[fonts]]\n"
            "options = \"q\\\"\\\\\"\n[[sections]]\nlabel = \"\\u00e9\\t\"\nrect = [1, 2, 3, 4]\n"
            "[[sections.items]]\nkind = \"text\"\nfile = \"t.qtext\"\nx = 1\ny = 2\n"
            "width = 3\nheight = 4\n",
            &outline, &error))
      << error;
  IssueOutline again;
  ASSERT_TRUE(parse(write_manifest(outline), &again, &error)) << error << "\n"
                                                              << write_manifest(outline);
  // Equal texts alone would not notice a field that the writer drops both times, so the values
  // below are checked against the input as well.
  EXPECT_EQ(write_manifest(again), write_manifest(outline));
  // Hex digits are taken pair by pair in the order written, unlike the year of a date, which is
  // stored low byte first.
  EXPECT_EQ(*again.stamp, (StampBytes{0x00, 0xFF, 0x10, 0xAB}));
  EXPECT_EQ(again.sections[0].label, "\xE9\t");
  EXPECT_EQ(again.fonts[0].options, "q\"\\");
  // A manifest holds the name of a file and not its contents, so this shows that the written name
  // still leads to the same file.
  EXPECT_EQ(again.sections[0].items[0].object->bytes, outline.sections[0].items[0].object->bytes);
}

// Labels are written in the fonts' code page, as texts are, and every
// stored byte comes back through a written manifest.
TEST_F(ManifestTest, LabelsUseTheFontsCodePage) {
  IssueOutline outline;
  std::string error;
  ASSERT_TRUE(parse("[[sections]]\nlabel = \"1 \u2013 \u00dcber \u20ac\"\n", &outline, &error)) << error;
  // In Windows-1252 the en dash is 0x96, the capital U with two dots 0xDC and the euro sign 0x80.
  // The literal is split after \xDC because b and e are hex digits too and would be read as part
  // of the escape.
  EXPECT_EQ(outline.sections[0].label, "1 \x96 \xDC" "ber \x80");
  std::string every_byte;
  // 111 to 255 are 145 bytes, exactly the longest label allowed, so one more would be refused.
  // They become longer as UTF-8 in the manifest, so the limit has to count characters. The range
  // includes 0x7F and the bytes Windows-1252 assigns no character, such as 0x81. An int counter is
  // needed, since a uint8_t could not pass 255 to end the loop.
  for (int b = 111; b <= 255; ++b) every_byte += static_cast<char>(b);  // 0x80..0x9F among them
  // Set directly in the outline, past the parser's checks, so the writer has to find a spelling
  // for every one of these bytes that the parser turns back into the same byte.
  outline.sections[0].label = every_byte;
  IssueOutline again;
  ASSERT_TRUE(parse(write_manifest(outline), &again, &error)) << error;
  EXPECT_EQ(again.sections[0].label, every_byte);
}

}  // namespace
