// What quire-bind's manifest makes of authors' files: the conversions and
// their fields, and the messages when they are wrong.
#include <gtest/gtest.h>

#include <cstring>

#include "convert/gif_file.h"
#include "convert/image.h"
#include "convert/screen_colours.h"
#include "manifest.h"
#include "support/e2e.h"

namespace {

// The manifest is handed over as text with the path it would have; issue.toml itself is not
// written here. Tests put the files it names into folder_, parse, and read the outline or the
// message. googletest makes a fresh fixture for each test, so a test may overwrite a file without
// disturbing the others.
class ManifestFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    convert::RgbImage picture(64, 40);
    // The largest values are 63 * 4 = 252 and 39 * 6 = 234, so the casts to a byte lose nothing; a
    // wider picture would wrap.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) picture.set(x, y, {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 6), 77});
    convert::save_png(picture, folder_.path("p.png"));
    folder_.write("t.txt", "Hello {ink red}world{/ink}.\n");
    folder_.write("raw.qtext", "raw");
    folder_.write("tiny.bdf",
                  "STARTFONT 2.1\nFONT -x-Tiny-Medium-R-Normal--2-20-75-75-P-20-ISO10646-1\nSIZE 2 75 75\n"
                  "FONTBOUNDINGBOX 2 2 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 2\nFONT_DESCENT 0\nENDPROPERTIES\n"
                  "CHARS 1\nSTARTCHAR A\nENCODING 65\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\n80\n40\nENDCHAR\nENDFONT\n");
  }

  // A manifest of one font slot and one page with the given items.
  bool parse(const std::string& items, IssueOutline* outline, std::string* error,
             std::vector<std::string>* warnings = nullptr, const std::string& font = "file = \"tiny.bdf\"") {
    const std::string text = "[[fonts]]\n" + font + "\noptions = \"n1\"\n[[fonts]]\noptions = \"n1\"\n"
                             "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\nitems = [\n" + items + "]\n";
    return parse_manifest(text, folder_.path("issue.toml"), outline, error, warnings);
  }

  E2eFolder folder_;
};

// The size is compared first, so memcmp never reads beyond a short vector. The prefix ends at its
// first zero byte, where strlen stops.
bool starts_with(const std::vector<uint8_t>& bytes, const char* prefix) {
  return bytes.size() >= std::strlen(prefix) && std::memcmp(bytes.data(), prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TEST_F(ManifestFieldsTest, FilesAreConvertedForWhereTheyAreShown) {
  IssueOutline outline;
  std::string error;
  ASSERT_TRUE(parse("{ kind = \"image\", file = \"p.png\", x = 10, y = 10, width = 50, height = 30, dither = \"ordered\" },\n"
                    "{ kind = \"void\", file = \"p.png\", x = 10, y = 50, width = 50, height = 30 },\n"
                    "{ kind = \"void\", file = \"p.png\", x = 10, y = 90, width = 50, height = 30, scale = false },\n"
                    "{ kind = \"text\", file = \"t.txt\", x = 0, y = 0, width = 9, height = 9, font = 1, ink = \"blue\", paper = 15 },\n"
                    "{ kind = \"text\", file = \"raw.qtext\", x = 0, y = 0, width = 9, height = 9 },\n",
                    &outline, &error))
      << error;
  ASSERT_TRUE(outline.fonts[0].file);
  EXPECT_TRUE(starts_with(outline.fonts[0].file->bytes, "MZ")) << "the BDF font is compiled";
  const std::vector<ItemOutline>& items = outline.sections[0].pages[0].items;
  // What the first three items must become: the page image takes the item's 50 x 30 and a table of
  // 16; the photo is scaled to 320 x 200 with a table of 256; with scale = false the photo keeps
  // the 64 x 40 of p.png.
  struct Want {
    int logical_width, logical_height;
    size_t table_size;
  } wanted[] = {{50, 30, 16}, {320, 200, 256}, {64, 40, 256}};
  for (size_t i = 0; i < 3; ++i) {
    convert::GifPicture gif = convert::read_gif(items[i].object->bytes, "item");
    EXPECT_EQ(gif.logical_width, wanted[i].logical_width) << i;
    EXPECT_EQ(gif.logical_height, wanted[i].logical_height) << i;
    EXPECT_EQ(gif.colour_table.size(), wanted[i].table_size) << i;
  }
  const std::vector<uint8_t> text(items[3].object->bytes);
  // Three groups of FE, a number for font, ink or paper, and the value: font 1, ink 1 for blue,
  // paper 15. None of the nine bytes is zero, so the literal can be read as a C string; with font
  // 0 it would end early.
  const std::string start = "\xFE\x01\x01\xFE\x02\x01\xFE\x03\x0F";
  EXPECT_EQ(std::string(text.begin(), text.begin() + 9), start) << "font, ink and paper from the item";
  // A .qtext file is taken as a finished text object: no start sequence is put before its three
  // bytes.
  EXPECT_EQ(std::string(items[4].object->bytes.begin(), items[4].object->bytes.end()), "raw");
  EXPECT_EQ(items[4].object->path, "raw.qtext");
}

TEST_F(ManifestFieldsTest, GifsAreKeptAndChecked) {
  // A GIF in the colours the page screen shows, which are not the values a
  // page picture must use: kept byte for byte, with a warning; converted
  // when a dither is asked for.
  std::vector<uint8_t> indexes(16);
  for (int i = 0; i < 16; ++i) indexes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  std::vector<convert::Rgb> table(convert::kPageShown.begin(), convert::kPageShown.end());
  const std::vector<uint8_t> gif = convert::write_gif(4, 4, indexes, table);
  // Built from the range, since the zero bytes in a GIF would end a C string.
  folder_.write("g.gif", std::string(gif.begin(), gif.end()));
  IssueOutline outline;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(parse("{ kind = \"image\", file = \"g.gif\", x = 0, y = 0, width = 4, height = 4 },\n"
                    "{ kind = \"image\", file = \"g.gif\", x = 0, y = 0, width = 6, height = 5, dither = \"none\" },\n",
                    &outline, &error, &warnings))
      << error;
  const std::vector<ItemOutline>& items = outline.sections[0].pages[0].items;
  // Item 0 names no dither and is kept. Item 1 says dither = "none", which still asks for a
  // conversion: the field being there is enough.
  EXPECT_EQ(items[0].object->bytes, gif);
  EXPECT_NE(items[1].object->bytes, gif);
  ASSERT_EQ(warnings.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test. Column 26 is
  // where the value of file opens. Of the 16 colours, black and white pass, which leaves 14.
  EXPECT_EQ(warnings[0].rfind(folder_.path("issue.toml") + ":10:26: sections[0].pages[0].items[0].file: g.gif: 14 colours a page cannot show", 0), 0u)
      << warnings[0];
  // A damaged GIF is bound all the same, to see what the reader makes of it.
  folder_.write("bad.gif", "GIF89a and nothing that follows the format");
  warnings.clear();
  ASSERT_TRUE(parse("{ kind = \"void\", file = \"bad.gif\", x = 0, y = 0, width = 4, height = 4 },\n", &outline, &error,
                    &warnings))
      << error;
  // Read through outline again and not through items, which refers to what the first parse put
  // there. The 42 bytes are the whole of the text written to bad.gif.
  EXPECT_EQ(outline.sections[0].pages[0].items[0].object->bytes.size(), 42u);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("bad.gif: damaged GIF picture"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("; stored as it is"), std::string::npos) << warnings[0];
}

TEST_F(ManifestFieldsTest, MistakesAreNamedWithTheirLine) {
  struct Case {
    // One item without a line end, which the loop adds. The columns point at the offending value,
    // not its key: in the first case dither starts at column 72 and its value at 81.
    const char* items;
    const char* message;  // after "issue.toml:LINE:COLUMN: "
  } cases[] = {
      {"{ kind = \"image\", file = \"p.png\", x = 0, y = 0, width = 9, height = 9, dither = \"fancy\" }",
       "10:81: sections[0].pages[0].items[0].dither: expected none, ordered or diffusion, not 'fancy'"},
      {"{ kind = \"image\", file = \"p.png\", x = 0, y = 0, width = 9, height = 9, scale = true }",
       "10:80: sections[0].pages[0].items[0].scale: only photos are scaled to the screen"},
      {"{ kind = \"void\", file = \"p.png\", x = 0, y = 0, width = 9, height = 9, font = 1 }",
       "10:78: sections[0].pages[0].items[0].font: only text items have it"},
      {"{ kind = \"text\", file = \"t.txt\", x = 0, y = 0, width = 9, height = 9, dither = \"none\" }",
       "10:80: sections[0].pages[0].items[0].dither: only picture items have it"},
      {"{ kind = \"text\", file = \"t.txt\", x = 0, y = 0, width = 9, height = 9, ink = 16 }",
       "10:77: sections[0].pages[0].items[0].ink: expected a colour"},
      {"{ kind = \"text\", file = \"t.txt\", x = 0, y = 0, width = 9, height = 9, font = 2 }",
       "10:78: sections[0].pages[0].items[0].font: expected a whole number from 0 to 1"},
      {"{ kind = \"text\", file = \"raw.qtext\", x = 0, y = 0, width = 9, height = 9, ink = 3 }",
       "10:81: sections[0].pages[0].items[0].ink: a raw text object sets its own start"},
      {"{ kind = \"text\", file = \"raw.qtext\", x = 0, y = 0, width = 9, height = 9, markup = \"yes\" }",
       "10:84: sections[0].pages[0].items[0].markup: expected true or false"},
      {"{ kind = \"image\", file = \"p.png\", x = 0, y = 0, width = 2, height = 9 }",
       "10:26: sections[0].pages[0].items[0].file: p.png: the item is too small for a picture"},
      {"{ kind = \"none\", x = 0, y = 0, width = 9, height = 9, dither = \"none\" }",
       "10:64: sections[0].pages[0].items[0].dither: the item has no file to convert"},
      {"{ kind = \"void\", file = \"fake.png\", x = 0, y = 0, width = 9, height = 9 }",
       "10:25: sections[0].pages[0].items[0].file: fake.png: cannot read the picture (it is named .png but is no PNG "
       "or JPEG: damaged?)"},
      {"{ kind = \"image\", file = \"p.PPM\", x = 0, y = 0, width = 9, height = 9 }",
       "10:26: sections[0].pages[0].items[0].file: p.PPM: quire-bind converts PNG and JPEG pictures and keeps GIFs; "
       "save the .ppm picture as PNG"},
      {"{ kind = \"image\", file = \"cut.png\", x = 0, y = 0, width = 9, height = 9 }",
       "10:26: sections[0].pages[0].items[0].file: cut.png: cannot read the picture ("},
  };
  folder_.write("fake.png", "GIF? no: a text file named as a picture");
  // The message speaks of .ppm, so the ending is matched without regard to case.
  folder_.write("p.PPM", "P6\n");
  folder_.write("cut.png", "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR");
  for (const Case& c : cases) {
    IssueOutline outline;
    std::string error;
    EXPECT_FALSE(parse(std::string(c.items) + "\n", &outline, &error)) << c.items;
    const std::string want = folder_.path("issue.toml") + ":" + c.message;
    // Only the start is compared, so a case may stop before the details, as the last one does at
    // its bracket. substr simply cuts at the end of a shorter error, even an empty one.
    EXPECT_EQ(error.substr(0, want.size()), want) << c.items;
  }
  // A character of a marked-up text the fonts cannot show: the file, its
  // line and column.
  folder_.write("t.txt", "fine\nnot \xE2\x98\x83 this\n");
  IssueOutline outline;
  std::string error;
  EXPECT_FALSE(parse("{ kind = \"text\", file = \"t.txt\", x = 0, y = 0, width = 9, height = 9 }\n", &outline, &error));
  EXPECT_NE(error.find("file: t.txt:2:5: character U+2603 is not in the fonts' Windows-1252 code page"), std::string::npos)
      << error;
  // No items at all: the mistake is in the first font slot, whose file line is replaced by a face.
  EXPECT_FALSE(parse("", &outline, &error, nullptr, "face = \"F\""));
  EXPECT_NE(error.find("fonts[0].face: names a font file's face; the slot has no file"), std::string::npos) << error;
}

// A Markdown text: its [text] slots, its warnings placed in the manifest and
// in the text, and the mistakes of [text] itself.
TEST_F(ManifestFieldsTest, MarkdownTextsTakeTheirSlotsFromText) {
  folder_.write("m.md", "A *b*.\n\nsee [x](y)\n\n- item\n");
  const std::string item = "[[sections.pages.items]]\nkind = \"text\"\nfile = \"m.md\"\nx = 0\ny = 0\nwidth = 9\nheight = 9\n";
  auto manifest = [&](const std::string& text) {
    return text + "[[fonts]]\nfile = \"tiny.bdf\"\noptions = \"n1\"\n[[fonts]]\noptions = \"n1\"\n" +
           "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\n" + item;
  };
  IssueOutline outline;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(parse_manifest(manifest("[text]\nemphasis_font = 1\n"), folder_.path("issue.toml"), &outline, &error,
                             &warnings))
      << error;
  // The expected bytes hold zeros, so their length of 39 is given: 9 of start, 30 of text. A zero
  // is a separator, \r ends a line, and an empty line is two zeros and \r. The literal is split
  // before A and b because both are hex digits and would join the escape.
  const std::vector<uint8_t>& bytes = outline.sections[0].pages[0].items[0].object->bytes;
  // The tiny font has no bullet (it has only 'A'), so the list takes a dash.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            std::string("\xFE\x01\x00\xFE\x02\x00\xFE\x03\x10" "A\0\xFE\x01\x01" "b\xFE\x01\x00.\r\0\0\rsee\0x\r\0\0\r-\0item\r",
                        39));
  const std::string at = folder_.path("issue.toml") + ":13:8: sections[0].pages[0].items[0].file: m.md:3: a link to y";
  ASSERT_EQ(warnings.size(), 1u) << testing::PrintToString(warnings);
  EXPECT_EQ(warnings[0].rfind(at, 0), 0u) << warnings[0];

  struct Case {
    const char* text;
    const char* error;  // after "issue.toml:"
  } cases[] = {
      {"[text]\nstrong_font = 2\n", "2:15: text.strong_font: expected a whole number from 0 to 1"},
      {"[text]\nbold_font = 1\n", "2:1: text.bold_font: unknown field"},
      {"text = 3\n", "1:8: text: expected a table"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(parse_manifest(manifest(c.text), folder_.path("issue.toml"), &outline, &error, nullptr)) << c.text;
    // The whole message is compared here. A wrong value is placed at the value (2:15), an unknown
    // field at its name (2:1).
    EXPECT_EQ(error, folder_.path("issue.toml") + ":" + c.error) << c.text;
  }
}
