// The word flow measuring words by their bytes' widths (as the paginator
// has it) against the flow measuring each word with text_width: the same
// lines, the same words drawn, the same pages started at the same bytes,
// the same starts of the words that went to a new line, on random texts
// with every kind of byte, escapes among the characters, words longer than
// 61 and texts across the source's blocks.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "text/page_scan.h"
#include "text/text_fixture.h"
#include "text/word_flow.h"

namespace {

struct Log {
  std::vector<std::string> lines{""};
  std::vector<LineCause> causes;
  std::vector<int64_t> page_starts;
  std::vector<int64_t> wrapped_word_starts;
  bool operator==(const Log&) const = default;
};

struct LoggingLayout {
  Log* log;
  std::function<int64_t()> placed_word_start;
  int lines_on_page = 0;
  bool new_line(LineCause cause) {
    log->lines.emplace_back();
    log->causes.push_back(cause);
    if (cause == LineCause::kNoFit) log->wrapped_word_starts.push_back(placed_word_start());
    ++lines_on_page;
    return true;
  }
  void draw(const char* text) { log->lines.back() += text; }
};

class MeasuredFlowTest : public TextTest {};

RunIndex index;

std::string random_text(std::mt19937& random, size_t size) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzWMil.,;'-";
  std::string text;
  while (text.size() < size) {
    switch (random() % 24) {
      case 0: text += '\r'; break;
      case 1: text += '\n'; break;
      case 2: text += ' '; break;
      case 3: text += std::string("\xFE\x02\x04", 3); break;        // ink
      case 4: text += std::string("\xFE\xFE", 2); break;            // an escaped FE
      case 5: text += std::string("\xFE\x07", 2); break;            // an unknown escape
      case 6: text += std::string(70 + random() % 60, 'W'); break;  // longer than a word
      case 7: text += static_cast<char>(random() % 256); break;     // any byte
      case 8: case 9: case 10: text += '\0'; break;
      default: text += kLetters[random() % (sizeof kLetters - 1)];
    }
  }
  text.resize(size);
  return text;
}

TEST_F(MeasuredFlowTest, SameLinesAndPagesAsMeasuringEachWord) {
  use_fonts({{wine_font("sserife.fon"), kSansSerif16}, {wine_font("smalle.fon"), "t'Small Fonts'"}});
  std::mt19937 random(19);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    const std::string text = random_text(random, trial % 4 == 0 ? 40000 : 3000);
    const uint32_t offset = program_.add(text);
    // Sometimes a budget that ends the text early, within a block.
    const uint32_t size = trial % 3 == 0 ? static_cast<uint32_t>(text.size() - random() % 2000)
                                         : static_cast<uint32_t>(text.size());
    select_font_slot(trial % 2);
    const int line_width = trial % 5 == 0 ? 120 : 620;
    Log logs[2];
    ScanEnd ends[2];
    for (int measured = 0; measured < 2; ++measured) {
      TextSource source;
      ASSERT_EQ(source.open(offset, size), TextSource::Opened::kOk);
      LoggingLayout layout{&logs[measured], {}};
      WordFlow<LoggingLayout> flow(layout, line_width);
      flow.track_word_starts(source);
      layout.placed_word_start = [&flow] { return flow.placed_word_start(); };
      flow.set_space_width(text_width(" "));
      uint32_t widths[256];
      if (measured) {
        ASSERT_TRUE(text_byte_widths(widths));
        flow.set_byte_widths(widths, &index);
      }
      ends[measured] = scan_text(
          source, flow, source.next(), [&flow](int byte) { return flow.take(byte); },
          [&source] { return next_text_byte(source); },
          [&](int byte) {
            if (byte != kTextEnd && layout.lines_on_page > 3) {
              logs[measured].page_starts.push_back(source.last_position());
              layout.lines_on_page = 0;
            }
            return false;
          });
    }
    EXPECT_EQ(ends[1], ends[0]);
    ASSERT_TRUE(logs[1] == logs[0]) << logs[0].lines.size() << " lines, " << logs[1].lines.size() << " measured";
  }
}

}  // namespace
