// No word is lost between the text reader's pages, whatever the pitch: a
// long text of distinct words, paginated and shown page by page as a reader
// first meets them (the first page as the reader opens, every later one as
// Page Down shows it), in fonts whose glyphs say which character they are
// and whether they are shown whole. Every word must be shown whole on some
// page, the pages in the text's order and overlapping or meeting.
#include <random>
#include <string>
#include <vector>

#include "container/issue_data.h"
#include "platform/graphics.h"
#include "screens/viewers.h"
#include "support/program_file.h"
#include "text/paginator.h"
#include "text/test_fonts.h"
#include "text/text_fixture.h"
#include "text/text_reader.h"

namespace {

class PageBoundaryTest : public TextTest {
 protected:
  ScopedTmpdir tmpdir_;
};

// The page area: the viewport lines are laid out in, as the reader sets it.
constexpr int kAreaLeft = 10, kAreaTop = 22, kAreaRight = 630, kAreaBottom = 473;
constexpr int kCell = 8;

// The words the page area shows whole, line by line: glyphs of the Code
// font whose column of ink runs over the whole pitch inside the area, read
// from row 1 of their cell; a cell without ink ends a word.
std::vector<std::string> words_shown(int pitch) {
  std::vector<std::string> words;
  for (int top = kAreaTop; top + pitch - 1 <= kAreaBottom; top += pitch) {
    std::string word;
    for (int x = kAreaLeft; x + kCell - 1 <= kAreaRight; x += kCell) {
      bool whole = true;
      for (int y = top; y < top + pitch; ++y) whole = whole && pixel(x, y) == 0;
      if (!whole) {
        if (!word.empty()) words.push_back(word);
        word.clear();
        continue;
      }
      int code = 0;
      for (int bit = 0; bit < 7; ++bit)
        if (pixel(x + 1 + bit, top + 1) == 0) code |= 1 << bit;
      word += static_cast<char>(code);
    }
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// Distinct words of 1 to 9 letters, each named by its number, mostly one
// space apart, with line breaks and empty lines among them.
std::vector<std::string> distinct_words(int count, std::mt19937& random, std::string* text) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    std::string word;
    // The number in the letters a to x, then as many y as make its length.
    for (int n = i + 1; n > 0; n /= 24) word += static_cast<char>('a' + n % 24);
    for (const size_t length = 1 + random() % 9; word.size() < length;) word += 'y';
    words.push_back(word);
    *text += word;
    const unsigned gap = random() % 40;
    *text += gap == 0 ? "\r" : gap == 1 ? "\r\r" : " ";
  }
  return words;
}

TEST_F(PageBoundaryTest, EveryWordShownWholeOnFirstReading) {
  for (const int pitch : {10, 14, 18, 19, 20, 24, 30, 31, 35, 48, 100}) {
    SCOPED_TRACE(testing::Message() << "pitch " << pitch);
    start("");
    set_video_mode(kMode640x480);
    const std::string options = std::string("t'") + kCodeFace + "' h" + std::to_string(pitch);
    use_fonts({{code_font_file(pitch), options}});
    std::mt19937 random(static_cast<unsigned>(pitch));
    std::string text = "\xFE\x01";
    text += '\0';  // font slot 0
    const std::vector<std::string> words = distinct_words(1500, random, &text);
    TestProgramFile program;
    const uint32_t offset = program.add(text);
    program_path = program.path();
    const auto size = static_cast<uint32_t>(text.size());

    const int32_t pages = paginate_text(offset, size);
    ASSERT_EQ(text_state.text_pitch, pitch);
    // The pages in turn; next is the first word no page has shown yet.
    size_t next = 0;
    for (int32_t page = 0; page < pages; ++page) {
      if (page == 0) open_text_viewer(offset, size);
      else show_text_page(page);
      const std::vector<std::string> shown = words_shown(pitch);
      ASSERT_FALSE(shown.empty()) << "page " << page;
      size_t first = 0;
      while (first < words.size() && words[first] != shown[0]) ++first;
      ASSERT_LE(first, next) << "page " << page << " starts after a word no page showed: "
                             << words[next];
      for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], words[first + i]) << "page " << page << ", word " << i;
      next = std::max(next, first + shown.size());
    }
    EXPECT_EQ(next, words.size()) << pages << " pages";
  }
}

}  // namespace
