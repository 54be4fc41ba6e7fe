// The demo issue's screens as text, headless: what the script's `text`
// writes on the cover, on a page with a text box and on the text reader's
// second page holds what the issue's text objects hold, and snapshots are
// the same bytes with the text layer and without it. The page keys: Down,
// Space, Up and Shift+Space turn the text reader's pages as Page Down and
// Page Up do.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bound_file.h"
#include "convert/cp1252.h"
#include "whole_files.h"
#include "support/e2e.h"

namespace {

BoundIssue demo_issue() {
  std::vector<uint8_t> bytes;
  std::string error;
  BoundIssue issue;
  EXPECT_TRUE(read_whole_file(QUIRE_DEMO, &bytes, &error)) << error;
  EXPECT_TRUE(read_bound_issue(bytes, &issue, &error)) << error;
  return issue;
}

// A line of what `text` writes.
struct Listed {
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;
};

std::vector<Listed> read_listing(const std::string& path) {
  const std::vector<uint8_t> bytes = file_bytes(path);
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::vector<Listed> runs;
  for (std::string line; std::getline(lines, line);) {
    Listed r;
    std::istringstream fields(line);
    fields >> r.x >> r.y >> r.width >> r.height;
    std::getline(fields >> std::ws, r.text);
    EXPECT_FALSE(r.text.empty()) << line;
    runs.push_back(r);
  }
  return runs;
}

// A text object's words as a text box shows them, one blank between each:
// separators and breaks part words, escapes set nothing apart. The demo's
// fonts are laid out for Windows-1252.
std::string object_words(const std::vector<uint8_t>& file, const ItemRecord& item) {
  std::string words;
  bool blank = false;
  for (uint32_t i = item.offset; i < item.offset + item.size && i < file.size(); ++i) {
    const uint8_t c = file[i];
    if (c == 0xFE) {
      const uint8_t code = i + 1 < file.size() ? file[i + 1] : 0;
      i += code >= 1 && code <= 3 ? 2 : 1;
    } else if (c == 0x00 || c == ' ' || c == '\r' || c == '\n') {
      blank = !words.empty();
    } else {
      if (blank) words += ' ';
      blank = false;
      words += static_cast<char>(c);
    }
  }
  return convert::utf8_from_cp1252(words);
}

// The runs inside a rectangle, joined as read: runs that touch as they
// stand, others with a blank between; blanks in a row as one, as the words
// of an object are (two separators after a full stop are two blanks).
std::string words_within(const std::vector<Listed>& runs, int x1, int y1, int x2, int y2,
                         bool skip_more_strip = true) {
  std::string words;
  const Listed* before = nullptr;
  for (const Listed& r : runs) {
    if (r.x < x1 || r.y < y1 || r.x + r.width - 1 > x2 || r.y > y2) continue;
    if (skip_more_strip && r.text.size() == 10 && r.text.compare(0, 4, "ALT-") == 0 &&
        r.text.compare(5, 5, "=More") == 0)
      continue;
    if (before && before->x + before->width != r.x) words += ' ';
    words += r.text;
    before = &r;
  }
  std::string single;
  for (char c : words)
    if (c != ' ' || single.empty() || single.back() != ' ') single += c;
  return single;
}

class ScreenTextTest : public ::testing::Test {
 protected:
  BoundIssue issue_ = demo_issue();
  std::vector<uint8_t> file_ = file_bytes(QUIRE_DEMO);
  E2eFolder folder_;

  std::vector<Listed> run(const std::string& script, const std::string& listing) {
    const ProcessResult r = folder_.run_reader(QUIRE_DEMO, script);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    return read_listing(folder_.path(listing));
  }

  // Every text item of section s and its page p shows the beginning of its
  // object, in its own rectangle; how many there are.
  int expect_text_items_shown(const std::vector<Listed>& runs, int s, int p) {
    std::vector<ItemRecord> items(issue_.section_table.sections[s].items,
                                  issue_.section_table.sections[s].items +
                                      issue_.section_table.sections[s].item_count);
    items.insert(items.end(), issue_.page_items[s][p].begin(), issue_.page_items[s][p].end());
    int texts = 0;
    for (const ItemRecord& item : items) {
      if ((item.kind & 3) != kItemText) continue;
      ++texts;
      const std::string object = object_words(file_, item);
      const std::string shown =
          words_within(runs, item.x, item.y, item.x + item.width, item.y + item.height);
      EXPECT_FALSE(shown.empty()) << object;
      EXPECT_EQ(object.compare(0, shown.size(), shown), 0)
          << "shown: " << shown << "\nobject: " << object;
    }
    return texts;
  }
};

TEST_F(ScreenTextTest, TheCoverAndAPageSayWhatTheirTextsHold) {
  const std::vector<Listed> cover = run("text cover.txt\nkey esc\n", "cover.txt");
  EXPECT_GE(expect_text_items_shown(cover, 0, 0), 4);
  // The tabs, one run each, in the bottom bar and the right one.
  EXPECT_EQ(words_within(cover, 0, 463, 622, 479), "0=COVER 1=READING 2=WRITING 3=FORMAT 4=GALLERY 5=ESSAY 6=ABOUT");
  EXPECT_EQ(words_within(cover, 623, 0, 639, 479), "A B C");

  // The essay's page: its box goes on in the text reader, so it carries the
  // more strip, which says so.
  const std::vector<Listed> essay = run("key 5\ntext essay.txt\nkey esc\n", "essay.txt");
  EXPECT_GE(expect_text_items_shown(essay, 5, 0), 2);
  bool more = false;
  for (const Listed& r : essay) more = more || r.text == "ALT-A=More";
  EXPECT_TRUE(more);
}

TEST_F(ScreenTextTest, TheTextReadersSecondPageIsPartOfItsText) {
  const std::vector<Listed> page = run("key 5\nkey alt+a\nkey pgdn\ntext page-2.txt\nkey esc\nkey esc\n",
                                       "page-2.txt");
  EXPECT_EQ(words_within(page, 0, 0, 639, 21), "HOME PAGE UP PAGE DOWN END ESC=EXIT");
  const std::string shown = words_within(page, 10, 22, 630, 473);
  // The essay is the section's first text whose box overflows.
  std::string essay;
  for (const ItemRecord& item : issue_.page_items[5][0])
    if ((item.kind & 3) == kItemText && essay.empty()) essay = object_words(file_, item);
  ASSERT_GT(shown.size(), 1000u);
  EXPECT_NE(essay.find(shown), std::string::npos) << shown;
  EXPECT_NE(essay.find(shown), 0u) << "the second page begins where the first does";
}

// The same walk through every kind of screen, with the text layer and
// without it: the same snapshots, byte for byte.
TEST_F(ScreenTextTest, SnapshotsAreTheSameWithoutTheTextLayer) {
  const std::string walk =
      "snap cover.png\nkey b\nsnap contents.png\nkey 4\nkey alt+a\nsnap photo.png\nkey x\n"
      "snap gallery.png\nkey 5\nkey alt+a\nsnap reader.png\nkey pgdn\nsnap reader-2.png\n"
      "key esc\nsnap essay.png\nkey esc\n";
  const char* shots[] = {"cover", "contents", "photo", "gallery", "reader", "reader-2", "essay"};
  E2eFolder without;
  ASSERT_EQ(folder_.run_reader(QUIRE_DEMO, walk).status, 1);
  ASSERT_EQ(without.run_reader(QUIRE_DEMO, walk, {}, {{"QUIRE_TEXT_LAYER", "0"}}).status, 1);
  for (const char* shot : shots) {
    const std::string name = std::string(shot) + ".png";
    EXPECT_TRUE(file_bytes(folder_.path(name)) == file_bytes(without.path(name))) << name;
  }
}

}  // namespace
