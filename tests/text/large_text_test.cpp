// A text of 5 MB indexed and paged through.
#include <string>

#include "container/issue_data.h"
#include "text/large_text.h"
#include "text/paginator.h"
#include "text/text_fixture.h"
#include "text/text_reader.h"

namespace {

class LargeTextTest : public TextTest {
 protected:
  ScopedTmpdir tmpdir_;
};

TEST_F(LargeTextTest, IndexedAndPagedThrough) {
  use_fonts({{wine_font("sserife.fon"), "t'MS Sans Serif' h13"}});
  const std::string text = large_text(5 << 20, 0);
  const uint32_t offset = program_.add(text);
  const uint32_t size = static_cast<uint32_t>(text.size());

  const int32_t pages = paginate_text(offset, size);
  const std::string spill = read_whole_file(text_state.spill_name);
  ASSERT_EQ(spill.size(), 4u * static_cast<size_t>(pages));
  ASSERT_GT(pages, 1000);
  // Page starts rise inside the text and never fall on an escape (except
  // the second byte of FE FE, which this text does not hold).
  uint32_t previous = 0;
  for (int32_t k = 0; k < pages; ++k) {
    uint32_t start = 0;
    for (int i = 3; i >= 0; --i) start = start << 8 | static_cast<uint8_t>(spill[4 * k + i]);
    ASSERT_GE(start, offset);
    ASSERT_LT(start, offset + size);
    if (k > 0) {
      ASSERT_GT(start, previous);
      ASSERT_NE(static_cast<uint8_t>(text[start - offset]), 0xFE) << "page " << k;
    }
    previous = start;
  }
  // The progress bar never leaves its frame.
  EXPECT_EQ(pixels_not(15, 411, 231, 419, 239), 0);

  open_text_reader(offset, size);
  for (int32_t k = 0; k < pages; ++k) show_text_page(k);
  EXPECT_EQ(console_recent_output(), "");
}

}  // namespace
