// Pictures on the screen: placement and scaling in the page and full screen,
// colour matching against the base palette, the colour registers of photos.
#include "pictures/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "pictures/gif_fixtures.h"
#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

class DisplayTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    set_video_mode(kMode640x480);
  }

  // Puts the picture into the program file and shows it.
  int16_t show(const Picture& picture, int16_t placement, int x, int y, int w, int h) {
    const Bytes gif = encode_gif(picture);
    const uint32_t offset = write_program_file(gif);
    return show_picture(offset, static_cast<uint32_t>(gif.size()), placement,
                        static_cast<int16_t>(x), static_cast<int16_t>(y),
                        static_cast<int16_t>(w), static_cast<int16_t>(h));
  }
  int16_t photo(const Picture& picture) {
    const Bytes gif = encode_gif(picture);
    return show_photo(write_program_file(gif), static_cast<uint32_t>(gif.size()));
  }
};

// Colours 1..14 only, so 0 and 15 tell untouched pixels apart.
int pattern(int x, int y) { return 1 + (x + 3 * y) % 14; }

void fill_screen(int colour) {
  set_color(colour);
  draw_rectangle(kRectFill, 0, 0, 639, 479);
}

TEST_F(DisplayTest, PageRectangleOfTheSameSize) {
  const Picture p = make_picture(336, 338, page_colours(), pattern);
  fill_screen(15);
  EXPECT_EQ(show(p, kPlacePage, 110, 10, 336, 338), 1);
  // Columns 110..443 and rows 10..346: the last two columns and the last
  // row of the rectangle stay as they were.
  EXPECT_EQ(pixels_not(15, 110, 10, 443, 346), 334 * 337);
  EXPECT_EQ(pixels_not(15, 0, 0, 639, 479), 334 * 337);
  // Target column 1 shows source column 2 (the ratio is just below 1), and
  // target row 0 source row 1.
  EXPECT_EQ(pixel(110, 10), p.at(0, 1));
  EXPECT_EQ(pixel(111, 10), p.at(2, 1));
  EXPECT_EQ(pixel(112, 10), p.at(3, 1));
  EXPECT_EQ(pixel(110, 11), p.at(0, 2));
  EXPECT_EQ(pixel(443, 346), p.at(334, 337));  // the last source column never shows
}

TEST_F(DisplayTest, PageRectangleOfHalfTheSize) {
  const Picture p = make_picture(336, 338, page_colours(), pattern);
  fill_screen(15);
  show(p, kPlacePage, 110, 10, 168, 169);
  EXPECT_EQ(pixels_not(15, 110, 10, 110 + 165, 10 + 167), 166 * 168);
  EXPECT_EQ(pixels_not(15, 0, 0, 639, 479), 166 * 168);
  const int columns[] = {0, 3, 5}, rows[] = {1, 3, 5};
  for (int tx = 0; tx < 3; ++tx)
    for (int ty = 0; ty < 3; ++ty)
      EXPECT_EQ(pixel(110 + tx, 10 + ty), p.at(columns[tx], rows[ty])) << tx << "," << ty;
}

TEST_F(DisplayTest, PageRectangleCutAtTheRightLimit) {
  const Picture p = make_picture(100, 50, page_colours(), pattern);
  fill_screen(15);
  show(p, kPlacePage, 600, 20, 100, 50);
  EXPECT_EQ(pixels_not(15, 600, 20, 638, 20 + 48), 39 * 49);
  EXPECT_EQ(pixels_not(15, 0, 0, 639, 479), 39 * 49);
}

TEST_F(DisplayTest, PlacementTypesOneAndThreeAreTheSame) {
  const Picture a = make_picture(50, 40, page_colours(), pattern);
  const Picture b = make_picture(70, 30, page_colours(), [](int x, int y) { return 1 + (x * y) % 13; });
  std::vector<uint8_t> screens[2];
  for (int i = 0; i < 2; ++i) {
    set_video_mode(kMode640x480);
    show(a, i == 0 ? kPlacePageFirst : kPlacePage, 10, 10, 90, 33);
    show(b, i == 0 ? kPlacePage : kPlacePageFirst, 200, 100, 41, 77);
    screens[i].assign(video.pixels, video.pixels + 640 * 480);
  }
  EXPECT_TRUE(screens[0] == screens[1]);
  EXPECT_GT(pixels_not(0, 0, 0, 639, 479), 0);
}

TEST_F(DisplayTest, NothingForOffsetZeroOrAnUnknownPlacement) {
  const Picture p = make_picture(20, 20, page_colours(), pattern);
  const Bytes gif = encode_gif(p);
  const uint32_t offset = write_program_file(gif);
  picture_target.x = 77;
  EXPECT_EQ(show_picture(0, 10, kPlacePage, 0, 0, 20, 20), 0);
  EXPECT_EQ(picture_target.x, 77);  // not even the target is touched
  EXPECT_EQ(show_picture(offset, 10, 4, 0, 0, 20, 20), 0);
  EXPECT_EQ(show_picture(offset, 10, -1, 0, 0, 20, 20), 0);
  EXPECT_EQ(pixels_not(0, 0, 0, 639, 479), 0);
}

// Item rectangles and logical screens that damaged data can bring: nothing
// is read or written outside a buffer, the row rule always ends, and what
// is drawn stays inside what the picture can fill.
struct OddTarget {
  const char* name;
  int logical_width, logical_height;  // patched into the header
  int x, y, width, height;            // the page rectangle
  int painted;                        // pixels drawn
  int x2, y2;                         // bottom right of all that is drawn
};

const OddTarget kOddTargets[] = {
    // 1024 target columns at most: -500..523 on the screen.
    {"wider than the column map", 60, 20, -500, 10, 2000, 21, 524 * 19, 523, 28},
    {"logical screen height 0", 60, 0, 10, 10, 61, 21, 0, 0, 0},
    {"target height 1", 60, 20, 10, 10, 61, 1, 0, 0, 0},
    {"target height 0", 60, 20, 10, 10, 61, 0, 0, 0, 0},
    {"negative target height", 60, 20, 10, 10, 61, -5, 0, 0, 0},
    {"negative logical height", 60, -3, 10, 10, 61, 21, 0, 0, 0},
    // Columns the map names beyond the 60 decoded ones are not drawn.
    {"image narrower than its logical screen", 100, 20, 0, 0, 101, 21, 60 * 19, 59, 18},
    // Nothing is filled in: the columns the previous case left are shown.
    {"negative logical width", -7, 20, 10, 10, 61, 21, 59 * 19, 68, 28},
};

TEST_F(DisplayTest, OddTargetsAndLogicalScreens) {
  const Picture p = make_picture(60, 20, page_colours(), pattern);
  for (const OddTarget& c : kOddTargets) {
    SCOPED_TRACE(c.name);
    set_video_mode(kMode640x480);
    fill_screen(15);
    Bytes gif = encode_gif(p);
    gif[6] = static_cast<uint8_t>(c.logical_width), gif[7] = static_cast<uint8_t>(c.logical_width >> 8);
    gif[8] = static_cast<uint8_t>(c.logical_height), gif[9] = static_cast<uint8_t>(c.logical_height >> 8);
    show_picture(write_program_file(gif), 0, kPlacePage, static_cast<int16_t>(c.x),
                 static_cast<int16_t>(c.y), static_cast<int16_t>(c.width), static_cast<int16_t>(c.height));
    EXPECT_EQ(pixels_not(15, 0, 0, 639, 479), c.painted);
    if (c.painted) {
      EXPECT_EQ(pixels_not(15, 0, 0, c.x2, c.y2), c.painted);
    }
  }
}

// The screen row is a 16-bit word: with a logical height of 1 and a target
// 30001 rows high, source row 1 fills rows 10 to 30009 (the screen's 10 to
// 479), row 2 goes to 30010..60009, which wraps to negative rows, and row 3
// to 60010..90009, which wraps round onto the whole screen again.
TEST_F(DisplayTest, ScreenRowsWrapAtSixteenBits) {
  const Picture p = make_picture(20, 4, page_colours(), [](int, int y) { return 1 + y; });
  Bytes gif = encode_gif(p);
  gif[8] = 1, gif[9] = 0;
  fill_screen(15);
  show_picture(write_program_file(gif), 0, kPlacePage, 0, 10, 21, 30001);
  EXPECT_EQ(pixels_not(4, 0, 0, 18, 479), 0);
  EXPECT_EQ(pixels_not(15, 19, 0, 639, 479), 0);
}

// In the page, colours match base entries exactly; anything that matches no
// entry below 16 is drawn as 15. The registers are left alone.
TEST_F(DisplayTest, PageColoursMatchTheBasePalette) {
  const std::vector<Rgb> colours = {{0, 0, 0}, {252, 252, 252}, {0, 168, 168}, {168, 168, 0},
                                    {1, 2, 3}, {0, 0, 168},     {84, 84, 84},  {168, 0, 0}};
  const Picture p = make_picture(16, 8, colours, [](int x, int) { return x % 8; });
  uint8_t registers[256][3];
  std::memcpy(registers, video.registers, sizeof registers);
  show(p, kPlacePage, 0, 0, 17, 9);
  const int expected[8] = {0, 15, 15, 3, 15, 1, 8, 4};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, 0), expected[p.at(x, 1)]) << x;
  EXPECT_EQ(std::memcmp(registers, video.registers, sizeof registers), 0);
}

TEST_F(DisplayTest, PhotoFillsTheScreenButItsLastColumnsAndRows) {
  const Picture p = make_picture(320, 200, page_colours(), pattern);
  EXPECT_EQ(photo(p), 1);
  EXPECT_EQ(video.mode, kMode320x200);
  EXPECT_EQ(pixels_not(0, 0, 0, 316, 197), 317 * 198);
  EXPECT_EQ(pixels_not(0, 0, 0, 319, 199), 317 * 198);
  EXPECT_EQ(graphics.clip_x2, 318);
  EXPECT_EQ(graphics.clip_y2, 198);
  EXPECT_EQ(pixel(1, 0), p.at(2, 1));
}

// 256 colours outside the base palette: the first 224 take registers 32 to
// 255 in table order, the rest are drawn with register 0.
TEST_F(DisplayTest, PhotoColoursTakeTheirOwnRegisters) {
  std::vector<Rgb> colours;
  for (int j = 0; j < 256; ++j) colours.push_back({static_cast<uint8_t>(j), 1, 5});
  // 16 blocks of 20 columns across, 16 bands of 12 rows down: colour j in
  // block (j % 16, j / 16).
  const Picture p = make_picture(320, 200, colours, [](int x, int y) {
    return x / 20 + 16 * std::min(y / 12, 15);
  });
  photo(p);
  for (int j = 0; j < 224; ++j) {
    EXPECT_EQ(video.registers[32 + j][0], j >> 2) << j;
    EXPECT_EQ(video.registers[32 + j][1], 0);
    EXPECT_EQ(video.registers[32 + j][2], 1);
  }
  for (int j = 0; j < 256; ++j) {
    const int x = 20 * (j % 16) + 10, y = 12 * (j / 16) + 6;
    EXPECT_EQ(pixel(x, y), j < 224 ? 32 + j : 0) << j;
  }
  EXPECT_EQ(palette_entry(255).red, 223);

  reset_palette();
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry e = i < 32 ? palette_entry(i) : PaletteEntry{};
    EXPECT_EQ(video.registers[i][0], e.red >> 2) << i;
    EXPECT_EQ(video.registers[i][1], e.green >> 2) << i;
    EXPECT_EQ(video.registers[i][2], e.blue >> 2) << i;
  }
  EXPECT_EQ(video.registers[3][2], 0);  // entry 3 is (168, 168, 0)
  EXPECT_EQ(video.registers[15][0], 63);
  EXPECT_EQ(palette_entry(32).red, 0);
}

TEST_F(DisplayTest, PhotoWithABadSignatureKeepsTheMode) {
  Bytes gif = encode_gif(make_picture(8, 8, page_colours(), pattern));
  gif[2] = 'B';
  set_colour_registers(std::vector<uint8_t>(768, 7).data());
  testing::internal::CaptureStdout();
  show_photo(write_program_file(gif), static_cast<uint32_t>(gif.size()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Missing string 'gif'\n");
  EXPECT_EQ(video.mode, kMode640x480);
  EXPECT_EQ(graphics.clip_x2, 319);
  EXPECT_EQ(graphics.clip_y2, 199);
  EXPECT_EQ(video.registers[40][0], 0);  // reset_palette has run
  EXPECT_EQ(video.registers[9][2], 63);
}

// The interlace flag is not consulted: rows come out in stored order.
TEST_F(DisplayTest, InterlacedRowsAreDrawnInStoredOrder) {
  const Picture p = make_picture(30, 20, page_colours(), pattern);
  Bytes gif = encode_gif(p);
  const uint32_t plain = write_program_file(gif);
  show_picture(plain, 0, kPlacePage, 0, 0, 31, 21);
  const std::vector<std::string> expected = pixel_rows(0, 0, 30, 20);
  set_video_mode(kMode640x480);
  gif[13 + 3 * 16 + 9] |= 0x40;  // the descriptor's flags
  show_picture(write_program_file(gif), 0, kPlacePage, 0, 0, 31, 21);
  EXPECT_EQ(pixel_rows(0, 0, 30, 20), expected);
  EXPECT_GT(pixels_not(0, 0, 0, 29, 19), 0);
}

}  // namespace
