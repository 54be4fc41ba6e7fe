// The loader on small damaged GIFs: each message at its point, and whether
// the run goes on; the colour-table buffer and the row placement between
// images.
#include "pictures/gif_loader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "container/issue_data.h"
#include "devices/mouse.h"
#include "pictures/gif_decoder.h"
#include "pictures/gif_fixtures.h"
#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/keyboard.h"
#include "support/machine.h"

namespace {

class GifLoaderTest : public MachineTest {};

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes first_bytes(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }

// A 2x2 image, m = 2: pixels 1 2 / 1 2.
Bytes small_image() {
  CodeWriter w;
  w.put(4, 3).put(1, 3).put(2, 3).put(1, 3).put(2, 4).put(5, 4);
  return image_block(2, 2, 2, w.bytes());
}

const Bytes kHeader = gif_header_bytes(2, 2, 1, page_colours());
const Bytes kTrailer = {0x3B};

struct LoaderCase {
  const char* name;
  Bytes gif;
  const char* script;
  std::string output;
  int rows;                  // rows the decoder hands on
  bool cursor_shown = true;  // afterwards; false: given up before it was hidden
};

const std::string kUsage = "Usage:\n  just run the dang thing. No arguments.\n";

const LoaderCase kCases[] = {
    {"a whole picture", kHeader + small_image() + kTrailer, "", "", 2},
    {"signature in mixed case", Bytes{'G', 'i', 'F'} + Bytes(kHeader.begin() + 3, kHeader.end()) +
                                    small_image() + kTrailer, "", "", 2},
    {"signature GIB", Bytes{'G', 'I', 'B'} + Bytes(kHeader.begin() + 3, kHeader.end()) +
                          small_image() + kTrailer, "", "Missing string 'gif'\n", 0, false},
    {"header cut short", first_bytes(kHeader, 12), "", "", 0, false},
    // 256 entries announced, 10 whole ones and a part present.
    {"global table cut short", first_bytes(gif_header_bytes(2, 2, 7), 13 + 31), "",
     "only read 10 colors error.\n", 0, false},
    {"no trailer", kHeader + small_image(), "", "Unexpected end of file!\n", 2},
    {"graphic control, comment, application, plain text extensions",
     kHeader + Bytes{0x21, 0xF9, 4, 0, 0, 0, 0, 0} + Bytes{0x21, 0xFE, 2, 'h', 'i', 0} +
         Bytes{0x21, 0xFF, 1, 'x', 0} + Bytes{0x21, 0x01, 1, 'y', 0} + small_image() + kTrailer,
     "", "", 2},
    {"unknown extension", kHeader + Bytes{0x21, 0x02, 3, 1, 2, 3, 0} + small_image() + kTrailer,
     "", "Error?  Unrecognized extension 2.\n", 2},
    {"file ends after the extension introducer", kHeader + small_image() + Bytes{0x21}, "",
     "Error?  Unrecognized extension -1.\n", 2},
    {"file ends inside an extension", kHeader + Bytes{0x21, 0xFE, 5, 'a'}, "", "", 0},
    {"stray zero byte waits for a key", kHeader + Bytes{0} + small_image() + kTrailer, "key a",
     "Spare terminator block.\nPosition was 1000, size -1\n", 2},
    {"unknown block introducer", kHeader + Bytes{0x99} + small_image() + kTrailer, "",
     "Unrecognized primary 153\n", 2},
    {"local table cut short",
     kHeader + Bytes{0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x82, 1, 2, 3, 4, 5, 6, 7}, "",
     "local only 2 colors error.\n", 0},
    {"minimum code size 1 skips the image data",
     kHeader + image_block(2, 2, 1, {0x44, 0x01}) + small_image() + kTrailer, "", "", 2},
    {"file ends inside the image data",  // the last sub-block is cut
     first_bytes(kHeader + small_image(), kHeader.size() + small_image().size() - 2), "", "", 0},
    {"two images, each from the target's top", kHeader + small_image() + small_image() + kTrailer,
     "", "", 4},
};

Rows* captured = nullptr;
bool cursor_seen = false;  // shown while a row was drawn
int16_t count_row(const uint8_t* row, int16_t width) {
  captured->emplace_back(row, row + width);
  cursor_seen = cursor_seen || cursor_shown != 0;
  return write_picture_row(row, width);
}

TEST_F(GifLoaderTest, MessagesAndWhatFollows) {
  for (const LoaderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    const uint32_t offset = write_program_file(c.gif);
    Rows rows;
    captured = &rows;
    set_picture_row_sink(count_row);
    mouse_init(1);
    hide_cursor();
    cursor_seen = false;
    testing::internal::CaptureStdout();
    const int status = exit_status_of([&] { load_gif_picture(offset, 0x1FFFF); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    set_picture_row_sink(nullptr);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(static_cast<int>(rows.size()), c.rows);
    EXPECT_EQ(row_placement.target_row, 0);  // reset after each image
    EXPECT_EQ(row_placement.source_row, 0.0f);
    EXPECT_EQ(keys_waiting(), 0u);
    EXPECT_EQ(cursor_shown, c.cursor_shown ? 1 : 0);
    EXPECT_FALSE(cursor_seen);
  }
}

TEST_F(GifLoaderTest, MissingProgramFilePrintsTheUsageAndGoesOn) {
  program_path = "/nonexistent/quire";
  testing::internal::CaptureStdout();
  EXPECT_EQ(exit_status_of([] { load_gif_picture(1000, 10); }), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "file not found\n" + kUsage);
}

TEST_F(GifLoaderTest, FailedSeekEndsTheRun) {
  write_program_file(kHeader + small_image() + kTrailer);
  testing::internal::CaptureStdout();
  // Offsets are signed: from 2 GiB on the seek fails.
  EXPECT_EQ(exit_status_of([] { load_gif_picture(0x80000000u, 10); }), kExitFailure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unpack Error!  Can't seek in program file!\n");
}

TEST_F(GifLoaderTest, SignatureCheckGivesTheTableSize) {
  GifHeader header{};
  std::memcpy(header.signature, "gIf", 3);
  for (int n = 0; n < 8; ++n) {
    header.flags = static_cast<uint8_t>(n);  // table flag clear: the size counts all the same
    EXPECT_EQ(check_gif_signature(header), 2 << n);
  }
}

// A picture without a global table is mapped from what the buffer holds:
// the previous picture's table, and a local table replaces it for one image.
TEST_F(GifLoaderTest, ColourTableBufferKeepsEarlierEntries) {
  std::vector<Rgb> colours = page_colours();
  colours[1] = {252, 252, 84};  // base entry 14
  colours[2] = {168, 0, 0};     // base entry 4
  const uint32_t first = write_program_file(gif_header_bytes(2, 2, 1, colours) + small_image() + kTrailer);
  load_gif_picture(first, 0);
  EXPECT_EQ(colour_map.index[1], 14);
  EXPECT_EQ(colour_map.index[2], 4);
  EXPECT_EQ(colour_table[3 * 3], 168);  // entry 3 of the first picture's table

  const Bytes local = {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x80, 0, 0, 0, 0, 168, 0};  // 2 entries
  CodeWriter w;
  w.put(2, 2).put(3, 2);  // m = 1 is skipped, the colours are mapped all the same
  const uint32_t second =
      write_program_file(gif_header_bytes(2, 2, -1) + local + Bytes{1} + sub_blocks(w.bytes()) + kTrailer);
  load_gif_picture(second, 0);
  EXPECT_EQ(colour_map.index[1], 2);   // (0, 168, 0) from the local table
  EXPECT_EQ(colour_map.index[2], 4);   // entry 2 as the first picture left it
  EXPECT_EQ(colour_map.index[3], 3);   // (168, 168, 0)
}

}  // namespace
