// The demo issue that make run opens, as the build made it: every screen
// reached and drawn, the round trip through unbind, and the features it is
// there to show.
#include <gtest/gtest.h>

#include <map>

#include "bound_file.h"
#include "demo/screens_table.h"
#include "objects.h"
#include "support/e2e.h"

namespace {

// A failed read is only recorded with EXPECT, as ASSERT returns without a value and so cannot
// stand in a function that returns something. The calling test then goes on with whatever the
// issue holds, so its later failures may stem from this one.
BoundIssue demo_issue() {
  std::vector<uint8_t> bytes;
  std::string error;
  BoundIssue issue;
  EXPECT_TRUE(read_whole_file(QUIRE_DEMO, &bytes, &error)) << error;
  EXPECT_TRUE(read_bound_issue(bytes, &issue, &error)) << error;
  return issue;
}

}  // namespace

TEST(Demo, ShowsEverythingTheReaderCanShow) {
  const BoundIssue issue = demo_issue();
  const IssueHeader& h = issue.header;
  EXPECT_EQ(h.section_count, 7);
  EXPECT_GE(h.startup_picture_count, 1);
  EXPECT_GE(h.farewell_picture_count, 1);
  int option_only_slots = 0;
  // A slot counts here when it has no font data of its own (size 0) but its options string is not
  // empty.
  for (int n = 0; n < h.font_count; ++n) option_only_slots += h.font_size[n] == 0 && h.font_options[n][0];
  EXPECT_GE(h.font_count, 3);
  EXPECT_GE(option_only_slots, 1);
  bool page_beyond_letters = false;
  std::map<int, int> page_kinds, section_kinds;
  for (int s = 0; s < h.section_count; ++s) {
    const SectionRecord& r = issue.section_table.sections[s];
    EXPECT_NE(r.label[0], 0) << s;
    EXPECT_GE(r.page_count, 2) << "section " << s;
    // One section with more than 16 pages is enough. Its seventeenth page gets the letter 'A' +
    // 16, which is Q.
    page_beyond_letters = page_beyond_letters || r.page_count > 16;
    // Only the low two bits of kind choose the item's kind; a stored 6 counts under 2, whatever
    // its higher bits mean.
    for (int i = 0; i < r.item_count; ++i) ++section_kinds[r.items[i].kind & 3];
    for (int p = 0; p < r.page_count; ++p)
      for (const ItemRecord& item : issue.page_items[s][p]) ++page_kinds[item.kind & 3];
  }
  EXPECT_TRUE(page_beyond_letters);
  // A kind that was never counted reads as 0 from the map, so it fails here by name.
  for (int kind : {kItemNone, kItemVoid, kItemImage, kItemText}) EXPECT_GT(page_kinds[kind], 0) << kind;
  EXPECT_GT(section_kinds[kItemImage], 0);
  EXPECT_GT(section_kinds[kItemText], 0);
}

TEST(Demo, EveryScreenIsReachedAndDrawn) {
  const BoundIssue issue = demo_issue();
  E2eFolder folder;
  const ProcessResult r = run_process({quire_bind_path(), "render", QUIRE_DEMO, "-o", folder.path("shots")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Status 0 is not enough: render also exits with 0 when it merely notes on stderr that a page
  // cannot be reached.
  EXPECT_EQ(r.err, "") << "the reader printed a message, or a page cannot be reached";
  const std::vector<ScreenRow> screens = read_screens(folder.path("shots/screens.tsv"));

  std::map<std::pair<int, char>, int> page_screens, photos;
  std::map<std::string, int> reader_pages;  // by page and letter
  int startups = 0, farewells = 0;
  for (const ScreenRow& s : screens) {
    PngImage png;
    ASSERT_TRUE(read_png(folder.path("shots/" + s.file), &png)) << s.file;
    if (s.kind == "page") {
      ++page_screens[{s.section, s.page}];
      ASSERT_EQ(png.width, 640);
      EXPECT_GE(distinct_colours(png, 0, 0, 622, 462), 4) << s.file << " looks blank";
    } else if (s.kind == "photo" || s.kind == "startup" || s.kind == "farewell") {
      ASSERT_EQ(png.width, 320) << s.file;
      EXPECT_GE(distinct_colours(png, 0, 0, 316, 197), 64) << s.file << " has too few colours for a photo";
      if (s.kind == "photo") ++photos[{s.section, s.page}];
      startups += s.kind == "startup";
      farewells += s.kind == "farewell";
    } else {
      ASSERT_EQ(s.kind, "reader");
      ASSERT_EQ(png.width, 640);
      // Black text on the white page area.
      EXPECT_EQ(distinct_colours(png, 10, 22, 630, 473), 2) << s.file;
      // Cutting the name at its last hyphen drops the reader page number: s0-A-alt-C-0.png and
      // s0-A-alt-C-1.png both count under s0-A-alt-C, which gives that text two pages.
      ++reader_pages[s.file.substr(0, s.file.rfind('-'))];
    }
  }
  EXPECT_EQ(startups, issue.header.startup_picture_count);
  EXPECT_EQ(farewells, issue.header.farewell_picture_count);
  int longest_text = 0;
  for (const auto& [text, pages] : reader_pages) longest_text = std::max(longest_text, pages);
  EXPECT_GE(reader_pages.size(), 3u);
  EXPECT_GE(longest_text, 5) << "one text should be long enough for many pages";
  // This goes by the issue's own pages, not by the screens found, so a page without a screen shows
  // up as 0 and one drawn twice as 2.
  for (int s = 0; s < issue.header.section_count; ++s)
    for (int p = 0; p < issue.section_table.sections[s].page_count; ++p) {
      const char letter = static_cast<char>('A' + p);
      // The inner parentheses keep the comma between the braces from splitting the macro's
      // arguments.
      EXPECT_EQ((page_screens[{s, letter}]), 1) << "section " << s << " page " << letter;
      int voids = 0;
      for (const ItemRecord& item : issue.page_items[s][p]) voids += (item.kind & 3) == kItemVoid;
      // Each void item must have given one photo, and a page without void items none.
      EXPECT_EQ((photos[{s, letter}]), voids) << "photos of section " << s << " page " << letter;
    }
}

// The demo is bound onto the reader quire-bind binds onto by default, so its
// manifest unbound builds it again byte for byte.
TEST(Demo, UnbindAndBuildGiveTheSameBytes) {
  E2eFolder folder;
  ProcessResult r = run_process({quire_bind_path(), "unbind", QUIRE_DEMO, "-o", folder.path("parts")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  r = run_process({quire_bind_path(), "build", folder.path("parts/issue.toml"), "-o", folder.path("again")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "a picture converted by quire-bind should pass its own checks";
  std::vector<uint8_t> original, again;
  std::string error;
  // These must stop the test: two failed reads could leave both vectors empty, and they would
  // compare equal.
  ASSERT_TRUE(read_whole_file(QUIRE_DEMO, &original, &error));
  ASSERT_TRUE(read_whole_file(folder.path("again"), &again, &error));
  // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the bytes of both
  // files.
  EXPECT_TRUE(original == again) << "sizes " << original.size() << " and " << again.size();
}
