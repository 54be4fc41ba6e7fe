// Reading manifests: what a good one gives, and the message of a bad one.
#include <gtest/gtest.h>

#include <string>

#include "manifest.h"
#include "object_folder.h"

namespace {

class ManifestTest : public ObjectFolderTest {
 protected:
  bool parse(const std::string& text, IssueOutline* outline, std::string* error,
             std::vector<std::string>* warnings = nullptr) {
    return parse_manifest(text, folder_.path("issue.toml"), outline, error, warnings);
  }
};

TEST_F(ManifestTest, TheSampleManifest) {
  IssueOutline outline;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_TRUE(parse(kSampleManifest, &outline, &error, &warnings)) << error;
  // The sample's GIF is a photograph in colours of its own, which quire-bind
  // points out for the page it is drawn on; nothing else is amiss.
  for (const std::string& w : warnings) EXPECT_NE(w.find("colours a page cannot show"), std::string::npos) << w;
  EXPECT_EQ(*outline.stamp, (StampBytes{0xEA, 0x07, 1, 15}));
  ASSERT_EQ(outline.fonts.size(), 2u);
  EXPECT_EQ(outline.fonts[0].file->bytes.size(), 12704u);
  EXPECT_EQ(outline.fonts[0].options, "t'helv' b h12");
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
  EXPECT_EQ(page.background.x1, 10);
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
  EXPECT_EQ(outline.sections[1].background.colour, 16);  // left unfilled by default
}

TEST_F(ManifestTest, BadManifestsNameFileLineAndField) {
  const std::string section = "[[sections]]\nlabel = \"0\"\n";
  const std::string item = "[[sections.pages]]\n[[sections.pages.items]]\n";
  auto repeat = [](const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
  };
  struct Case {
    std::string text;
    std::string message;  // after "<path>:"
  } cases[] = {
      {"stamp = = 3\n", "1: "},
      {section + "colur = 3\n", "3: sections[0].colur: unknown field"},
      {section + "colour = -1\n", "3: sections[0].colour: expected a whole number from 0 to 32767"},
      {section + "colour = \"red\"\n", "3: sections[0].colour: expected a whole number"},
      {section + "rect = [1, 2, 3]\n", "3: sections[0].rect: expected [x1, y1, x2, y2]"},
      {section + "rect = [1, 2, 3, 40000]\n",
       "3: sections[0].rect[3]: expected a whole number from -32768 to 32767"},
      {"[[sections]]\ncolour = 1\n", "1: sections[0].label: missing"},
      {"[[sections]]\nlabel = \"" + std::string(146, 'x') + "\"\n",
       "2: sections[0].label: at most 145 characters, not 146"},
      {"[[sections]]\nlabel = \"\u0100\"\n",
       "2: sections[0].label: has a character the fonts' code page (Windows-1252) lacks"},
      {section + item + "kind = \"photo\"\nx = 0\ny = 0\nwidth = 1\nheight = 1\n",
       "5: sections[0].pages[0].items[0].kind: expected none, void, image or text, not 'photo'"},
      {section + item + "kind = \"void\"\nx = 0\ny = 0\nwidth = 1\n",
       "4: sections[0].pages[0].items[0].height: missing"},
      {section + item +
           "kind = \"void\"\nx = 0\ny = 0\nwidth = 1\nheight = 1\nfile = \"nope.gif\"\n",
       "10: sections[0].pages[0].items[0].file: cannot read"},
      {"[[fonts]]\noptions = \"" + std::string(32, 'o') + "\"\n",
       "2: fonts[0].options: at most 31 characters, not 32"},
      {"startup_pictures = \"a.gif\"\n", "1: startup_pictures: expected a list of GIF file names"},
      {"farewell_pictures = [" + repeat("\"a.gif\", ", 16) + "\"a.gif\"]\n",
       "1: farewell_pictures: at most 16 pictures, not 17"},
      {repeat(section, 17), "1: sections: at most 16 entries, not 17"},
      {repeat("[[fonts]]\n", 17), "1: fonts: at most 16 entries, not 17"},
      {section + repeat("[[sections.pages]]\n", 27),
       "3: sections[0].pages: at most 26 entries, not 27"},
      {section + "[[sections.pages]]\n" +
           repeat(
               "[[sections.pages.items]]\nkind = \"none\"\nx = 0\ny = 0\nwidth = 1\nheight = 1\n",
               17),
       "4: sections[0].pages[0].items: at most 16 entries, not 17"},
      {"stamp = \"12345\"\n", "1: stamp: expected a date (2026-01-31) or 8 hex digits in quotes"},
      {"stamp = \"1234567g\"\n", "1: stamp: expected a date"},
      {"sections = 3\n", "1: sections: expected a list of tables"},
      {"wat = 1\n", "1: wat: unknown field"},
  };
  for (const Case& c : cases) {
    IssueOutline outline;
    std::string error;
    EXPECT_FALSE(parse(c.text, &outline, &error)) << c.text;
    const std::string expected = folder_.path("issue.toml") + ":" + c.message;
    EXPECT_EQ(error.substr(0, expected.size()), expected) << c.text;
  }
}

TEST_F(ManifestTest, Warnings) {
  IssueOutline outline;
  std::string error;
  std::vector<std::string> warnings;
  std::string text = "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\n"
                     "[[sections.pages.items]]\nkind = \"image\"\nfile = \"t.qtext\"\n"
                     "x = 0\ny = 0\nwidth = 1\nheight = 1\n[[sections.pages]]\n";
  for (int s = 1; s < 8; ++s) text += "[[sections]]\nlabel = \"" + std::to_string(s) + "\"\n";
  ASSERT_TRUE(parse(text, &outline, &error, &warnings)) << error;
  const std::string at = folder_.path("issue.toml") + ":";
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0], at + "6: sections[0].pages[0].items[0].file: 't.qtext' is not a GIF "
                              "picture (no GIF87a or GIF89a signature)");
  EXPECT_EQ(warnings[1].substr(0, at.size() + 3), at + "11:");
  EXPECT_NE(warnings[1].find("a page without items"), std::string::npos);
  EXPECT_NE(warnings[2].find("sections from 7 on cannot be opened"), std::string::npos);
}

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
  EXPECT_EQ(write_manifest(again), write_manifest(outline));
  EXPECT_EQ(*again.stamp, (StampBytes{0x00, 0xFF, 0x10, 0xAB}));
  EXPECT_EQ(again.sections[0].label, "\xE9\t");
  EXPECT_EQ(again.fonts[0].options, "q\"\\");
  EXPECT_EQ(again.sections[0].items[0].object->bytes, outline.sections[0].items[0].object->bytes);
}

// Labels are written in the fonts' code page, as texts are, and every
// stored byte comes back through a written manifest.
TEST_F(ManifestTest, LabelsUseTheFontsCodePage) {
  IssueOutline outline;
  std::string error;
  ASSERT_TRUE(parse("[[sections]]\nlabel = \"1 \u2013 \u00dcber \u20ac\"\n", &outline, &error)) << error;
  EXPECT_EQ(outline.sections[0].label, "1 \x96 \xDC" "ber \x80");
  std::string every_byte;
  for (int b = 111; b <= 255; ++b) every_byte += static_cast<char>(b);  // 0x80..0x9F among them
  outline.sections[0].label = every_byte;
  IssueOutline again;
  ASSERT_TRUE(parse(write_manifest(outline), &again, &error)) << error;
  EXPECT_EQ(again.sections[0].label, every_byte);
}

}  // namespace
