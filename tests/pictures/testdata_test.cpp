// The real GIFs of the shared test data: every well-formed single-image,
// non-interlaced file decodes to exactly the indexes giflib finds, and every
// file, damaged ones included, is survived in both kinds of target.
#include <gtest/gtest.h>

#include <algorithm>

#include "pictures/display.h"
#include "pictures/gif_decoder.h"
#include "pictures/gif_fixtures.h"
#include "pictures/gif_loader.h"
#include "pictures/row_writer.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

class TestdataTest : public MachineTest {};

Rows* captured = nullptr;
int16_t capture_row(const uint8_t* row, int16_t width) {
  captured->emplace_back(row, row + width);
  return 1;
}

// The rows the loader hands on for a whole file (every image's rows in turn).
Rows loader_rows(const std::string& path) {
  Rows rows;
  const Bytes gif = read_file(path);
  const uint32_t offset = write_program_file(gif);
  captured = &rows;
  set_picture_row_sink(capture_row);
  testing::internal::CaptureStdout();
  exit_status_of([&] { load_gif_picture(offset, static_cast<uint32_t>(gif.size())); });
  testing::internal::GetCapturedStdout();
  set_picture_row_sink(nullptr);
  return rows;
}

std::string name_of(const std::string& path) {
  return path.substr(std::string(QUIRE_TESTDATA_DIR).size() + 1);
}

// Files giflib reads that this reader treats otherwise, and how.
enum class Odd { kNoRows, kMoreRows };
struct OddFile {
  const char* name;
  Odd how;
  const char* why;
};
const OddFile kOddFiles[] = {
    {"gif/image-gif/samples/set_hsts.gif", Odd::kNoRows, "LZW minimum code size 1 is skipped"},
    {"gif/pygif-test-suite/max-width.gif", Odd::kNoRows, "65535 columns do not fit the row buffer"},
    {"gif/pygif-test-suite/extra-pixels.gif", Odd::kMoreRows, "every row the data holds is drawn"},
    {"gif/wuffs/artificial-gif/pixel-data-too-much-bad-lzw.gif", Odd::kMoreRows,
     "every row the data holds is drawn"},
};

TEST_F(TestdataTest, RowsEqualGiflibsIndexes) {
  int compared = 0;
  for (const std::string& path : testdata_gifs()) {
    Rows expected;
    int images = 0;
    bool interlaced = false;
    if (!giflib_first_image(path, &expected, &images, &interlaced) || images != 1 || interlaced)
      continue;
    const std::string name = name_of(path);
    SCOPED_TRACE(name);
    start("");
    const Rows rows = loader_rows(path);
    ++compared;
    const OddFile* odd = nullptr;
    for (const OddFile& f : kOddFiles)
      if (name == f.name) odd = &f;
    if (!odd) {
      EXPECT_EQ(rows.size(), expected.size());
      EXPECT_TRUE(rows == expected);
    } else if (odd->how == Odd::kNoRows) {
      EXPECT_TRUE(rows.empty()) << odd->why;
    } else {
      ASSERT_GT(rows.size(), expected.size()) << odd->why;
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), rows.begin())) << odd->why;
    }
  }
  EXPECT_GT(compared, 80);  // the shared test data is there
}

// Drawn as a photo and as a page picture; no crash, no read or write outside
// a buffer (this test also runs under AddressSanitizer).
TEST_F(TestdataTest, EveryFileIsSurvived) {
  for (const std::string& path : testdata_gifs()) {
    SCOPED_TRACE(name_of(path));
    const Bytes gif = read_file(path);
    for (int16_t placement : {kPlacePhoto, kPlacePage}) {
      start("");
      set_video_mode(kMode640x480);
      const uint32_t offset = write_program_file(gif);
      testing::internal::CaptureStdout();
      const int status = exit_status_of([&] {
        show_picture(offset, static_cast<uint32_t>(gif.size()), placement, 20, 30, 300, 200);
      });
      testing::internal::GetCapturedStdout();
      // A stray zero byte waits for a key, and the empty script ends the run there.
      EXPECT_TRUE(status == -1 || status == kExitDone) << status;
    }
  }
}

}  // namespace
