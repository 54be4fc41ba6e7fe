// The paginator on real program files: the spill file's bytes, the shared
// text state it leaves, and the INDEXING box.
#include "text/paginator.h"

#include <functional>
#include <string>
#include <vector>

#include "container/issue_data.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "text/test_fonts.h"
#include "text/text_fixture.h"

namespace {

std::string records(const std::vector<uint32_t>& starts) {
  std::string out;
  for (uint32_t v : starts)
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(v >> shift);
  return out;
}

// n page starts: 0, then first + k * step.
std::vector<uint32_t> every(uint32_t first, uint32_t step, uint32_t n) {
  std::vector<uint32_t> starts = {0};
  for (uint32_t k = 1; k < n; ++k) starts.push_back(first + k * step);
  return starts;
}

class PaginatorTest : public PageTextTest {
 protected:
  // Paginates the text; the spill file's bytes.
  std::string paginate(const std::string& notation) {
    const std::string object = bytes(notation);
    offset_ = program_.add(object);
    pages_ = paginate_text(offset_, static_cast<uint32_t>(object.size()));
    EXPECT_EQ(console_recent_output(), "");
    return read_whole_file(text_state.spill_name);
  }

  uint32_t offset_ = 0;
  int32_t pages_ = 0;
};

// Tall: pitch 14, so the 31st line advance (434) is the first above 420.
const std::string kTall = "{FE 01 00}";

TEST_F(PaginatorTest, PageStarts) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<uint32_t> starts;  // relative to the text's offset
  };
  const std::string lines31 = repeat("a{0D}", 31);
  const Case cases[] = {
      {"a short text is one page", kTall + "ab{00}cd{0D}", {0}},
      {"the page after the 31st advance starts with the byte after it", kTall + repeat("a{0D}", 40),
       {0, 3 + 2 * 31}},
      {"crossing at the last byte adds no page", kTall + lines31, {0}},
      {"one byte more does", kTall + lines31 + "b", {0, 3 + 62}},
      {"escapes inside are skipped before a page starts",
       kTall + lines31 + "{FE 02 04 FE 03 05}b{0D}", {0, 3 + 62 + 6}},
      {"of FE FE the second starts the page", kTall + lines31 + "{FE FE}b{0D}", {0, 3 + 62 + 1}},
      {"a font escape inside changes neither font nor pitch",
       kTall + repeat("a{0D}", 10) + "{FE 01 01}" + repeat("a{0D}", 30), {0, 3 + 20 + 3 + 42}},
      // "#" is 100 wide: seven of them are split into two pieces, and the
      // line the word moved to plus each piece are three advances.
      {"each piece of a split word is an advance", kTall + "#######{00}" + repeat("a{0D}", 30),
       {0, 3 + 8 + 2 * 28}},
      {"without a font escape lines are 10 apart: 43 advances", repeat("a{0D}", 50), {0, 2 * 43}},
      // The page starts with the byte after the counted break, although
      // that is a break that does not count.
      // Longer than the blocks the text is read in: a page every 31 lines.
      {"pages of a long text", kTall + repeat("abcdefghij{0D}", 2000), every(3, 11 * 31, 65)},
      {"a break is counted once in a run", kTall + repeat("a{0D 0D 0A}", 32), {0, 3 + 4 * 30 + 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_next_case();
    std::vector<uint32_t> absolute;
    const std::string spill = paginate(c.text);
    for (uint32_t s : c.starts) absolute.push_back(offset_ + s);
    EXPECT_EQ(spill, records(absolute));
    EXPECT_EQ(pages_, static_cast<int32_t>(c.starts.size()));
  }
}

TEST_F(PaginatorTest, LeadingEscapesSetFontAndPitch) {
  struct Case {
    const char* name;
    const char* text;
    int16_t font, pitch;
  };
  const Case cases[] = {
      {"font slot 1", "{FE 01 01}a{00}", 1, 13},
      {"ink and paper are read without effect", "{FE 02 04 FE 03 05 FE 01 01}a{00}", 1, 13},
      {"an unknown escape drops only its code", "{FE 41 FE 01 01}a{00}", 1, 13},
      {"FE FE is the first character, so the font escape is inside", "{FE FE FE 01 01}a{00}", 7, 10},
      {"the last of several font escapes counts", "{FE 01 01 FE 01 00}a{00}", 0, 14},
      // A slot beyond the count keeps the font; the pitch is the current
      // font's (Courier, selected before).
      {"a font slot equal to the count", "{FE 01 05}a{00}", 7, 13},
      {"no font escape", "a{00}", 7, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_next_case();
    text_state.text_font = 7;
    text_state.text_pitch = 99;
    set_font(kCourier);
    paginate(c.text);
    EXPECT_EQ(text_state.text_font, c.font);
    EXPECT_EQ(text_state.text_pitch, c.pitch);
    EXPECT_EQ(text_state.text_end, static_cast<int32_t>(offset_ + bytes(c.text).size()));
  }
}

TEST_F(PaginatorTest, LinesTooWideGiveOnePage) {
  // "W" wider than 620; then a single character ("M") wider than 620 after
  // a page has been recorded.
  const std::string spill = paginate("{FE 01 02}a{00}");
  EXPECT_EQ(spill, records({offset_}));
  EXPECT_EQ(pages_, 1);
  start_next_case();
  paginate("{FE 01 03}" + repeat("a{0D}", 50) + "aM{00}");
  EXPECT_EQ(pages_, 1);
}

TEST_F(PaginatorTest, IndexingBoxAndProgressBar) {
  // The bar's frame is (230, 230)-(410, 240); the fill reaches 230 + q with
  // q = bytes read * 180 / size when a page starts.
  const auto prepare = [] {
    clear_screen();
    set_color(9);
    draw_rectangle(kRectFill, 0, 0, 639, 479);
    set_font(kCourier);  // INDEXING is drawn in the current font
  };
  prepare();
  const std::string text = kTall + repeat("a{0D}", 40);
  paginate(text);
  const int size = static_cast<int>(bytes(text).size());
  const int q = (3 + 62 + 1) * 180 / size;
  // Outline, white inside, the word at (290, 205), nothing else touched.
  EXPECT_EQ(pixels_not(0, 220, 200, 420, 200) + pixels_not(0, 220, 250, 420, 250) +
                pixels_not(0, 220, 200, 220, 250) + pixels_not(0, 420, 200, 420, 250),
            0);
  EXPECT_EQ(pixels_not(15, 221, 201, 419, 204) + pixels_not(15, 221, 218, 419, 229) +
                pixels_not(15, 221, 241, 419, 249),
            0);
  EXPECT_GT(pixels_not(15, 290, 205, 419, 217), 0);
  EXPECT_EQ(pixels_not(9, 0, 0, 639, 199) + pixels_not(9, 0, 251, 639, 479), 0);
  // The bar: frame and fill in colour 0, the rest white.
  EXPECT_EQ(pixels_not(0, 230, 230, 230 + q, 240), 0);
  EXPECT_EQ(pixels_not(15, 231 + q, 231, 409, 239), 0);
  EXPECT_EQ(pixels_not(0, 410, 230, 410, 240), 0);

  start_next_case();
  prepare();
  paginate(kTall + "ab{00}");
  EXPECT_EQ(pixels_not(15, 231, 231, 409, 239), 0);  // empty
}

TEST_F(PaginatorTest, Failures) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* message;
  };
  UnseekableFile pipe;
  const Case cases[] = {
      {"no program file", [&] { program_path = program_.path() + ".missing"; }, "Error opening file!\n"},
      {"no seek", [&] { program_path = pipe.path(); }, "ERROR!  Can't seek in program file!\n"},
      {"no temporary name: the folder's name is too long",
       [&] { setenv("TMPDIR", (tmpdir_.path() + "/" + std::string(5000, 'n')).c_str(), 1); },
       "ERROR!  Can't make temporary file.\n"},
      {"no temporary folder", [&] { setenv("TMPDIR", (tmpdir_.path() + "/none").c_str(), 1); },
       "Error opening temporary file!\n"},
      {"the temporary folder is a file", [&] { setenv("TMPDIR", program_.path().c_str(), 1); },
       "Error opening temporary file!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_next_case();
    const uint32_t offset = text("a{00}");
    c.setup();
    EXPECT_EQ(exit_status_of([&] { paginate_text(offset, 2); }), kExitFailure);
    EXPECT_EQ(console_recent_output(), c.message);
    setenv("TMPDIR", tmpdir_.path().c_str(), 1);
    EXPECT_EQ(tmpdir_.entries(), std::vector<std::string>{});
  }
}

TEST_F(PaginatorTest, SpillFileGoesAtTheEndOfTheRun) {
  paginate(kTall + "a{00}");
  EXPECT_EQ(tmpdir_.files().size(), 1u);
  EXPECT_EQ(exit_status_of([] { exit_program(kExitFailure); }), kExitFailure);
  EXPECT_EQ(tmpdir_.entries(), std::vector<std::string>{});
}

}  // namespace
