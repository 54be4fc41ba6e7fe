// Drawing operations against video memory: clipping and origin of the
// viewport, line ends, rectangles, planar images.
#include "platform/graphics.h"

#include <vector>

#include "platform/video.h"
#include "support/machine.h"

namespace {

class GraphicsTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    set_video_mode(kMode640x480);
  }
};

// Every drawing operation, asked to cover the whole screen in viewport
// coordinates, paints exactly the viewport (clip and origin together).
struct ClipCase {
  const char* name;
  void (*draw)();
};

const ClipCase kClipCases[] = {
    {"filled rectangle", [] { draw_rectangle(kRectFill, 0, 0, 639, 479); }},
    {"filled rectangle, reversed corners", [] { draw_rectangle(kRectFill, 639, 479, 0, 0); }},
    {"filled rectangle from far outside", [] { draw_rectangle(kRectFill, -30000, -30000, 30000, 30000); }},
    {"lines", [] {
       for (int y = -10; y < 490; ++y) move_to(-100, y), line_to(700, y);
     }},
    {"pixels", [] {
       for (int y = -5; y < 485; ++y)
         for (int x = -5; x < 645; ++x) set_pixel(x, y);
     }},
    {"planar image rows", [] {
       static std::vector<uint8_t> image = [] {
         std::vector<uint8_t> im(4 + 4 * 80, 0);
         im[0] = 640 & 0xFF, im[1] = 640 >> 8, im[2] = 1;
         for (int plane = 0; plane < 4; ++plane)  // colour 9: planes 0 and 3
           if (plane == 0 || plane == 3)
             for (int b = 0; b < 80; ++b) im[4 + plane * 80 + b] = 0xFF;
         return im;
       }();
       for (int y = -20; y < 500; ++y) put_image(-40, y, image.data(), kPutCopy);
     }},
};

TEST_F(GraphicsTest, EveryOperationPaintsExactlyTheViewport) {
  for (const ClipCase& c : kClipCases) {
    SCOPED_TRACE(c.name);
    set_video_mode(kMode640x480);
    set_viewport(100, 50, 299, 149);
    set_color(9);
    c.draw();
    EXPECT_EQ(pixels_not(9, 100, 50, 299, 149), 0);
    EXPECT_EQ(pixels_not(0, 0, 0, 639, 49), 0);
    EXPECT_EQ(pixels_not(0, 0, 150, 639, 479), 0);
    EXPECT_EQ(pixels_not(0, 0, 50, 99, 149), 0);
    EXPECT_EQ(pixels_not(0, 300, 50, 639, 149), 0);
  }
}

TEST_F(GraphicsTest, ViewportMovesTheOrigin) {
  set_viewport(299, 149, 100, 50);  // reversed corners are put in order
  set_color(4);
  set_pixel(0, 0);
  draw_rectangle(kRectOutline, 1, 1, 3, 2);
  EXPECT_EQ(pixel(100, 50), 4);
  EXPECT_EQ(pixel_rows(100, 50, 5, 4), (std::vector<std::string>{
                                           "40000",
                                           "04440",
                                           "04440",
                                           "00000"}));
}

TEST_F(GraphicsTest, ViewportPartlyOffScreenClipsAtTheScreenEdge) {
  set_viewport(600, 440, 700, 500);
  set_color(15);
  draw_rectangle(kRectFill, 0, 0, 639, 479);
  EXPECT_EQ(pixels_not(15, 600, 440, 639, 479), 0);
  EXPECT_EQ(pixels_not(0, 0, 0, 599, 479), 0);
}

TEST_F(GraphicsTest, LineIncludesBothEndsAndMovesThePosition) {
  struct { int x0, y0, x1, y1; std::vector<std::string> rows; } cases[] = {
      {0, 0, 4, 0, {"77777", "00000", "00000"}},
      {4, 2, 0, 0, {"77000", "00770", "00007"}},
      {2, 0, 2, 2, {"00700", "00700", "00700"}},
      {1, 1, 1, 1, {"00000", "07000", "00000"}},
  };
  for (const auto& c : cases) {
    set_video_mode(kMode640x480);
    set_color(7);
    move_to(c.x0, c.y0);
    line_to(c.x1, c.y1);
    EXPECT_EQ(pixel_rows(0, 0, 5, 3), c.rows) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    EXPECT_EQ(graphics.x, c.x1);
    EXPECT_EQ(graphics.y, c.y1);
  }
}

TEST_F(GraphicsTest, RectangleCornersInEitherOrder) {
  const int corners[][4] = {{1, 1, 4, 3}, {4, 3, 1, 1}, {4, 1, 1, 3}, {1, 3, 4, 1}};
  for (const auto& k : corners) {
    set_video_mode(kMode640x480);
    set_color(2);
    draw_rectangle(kRectOutline, k[0], k[1], k[2], k[3]);
    EXPECT_EQ(pixel_rows(0, 0, 6, 5), (std::vector<std::string>{
                                          "000000",
                                          "022220",
                                          "020020",
                                          "022220",
                                          "000000"}));
    draw_rectangle(kRectFill, k[0], k[1], k[2], k[3]);
    EXPECT_EQ(pixels_not(2, 1, 1, 4, 3), 0);
  }
}

// A one-row planar image: n pixels, four planes of ceil(n / 8) bytes.
std::vector<uint8_t> planar_row(const std::vector<int>& colours) {
  const int n = static_cast<int>(colours.size()), bytes = (n + 7) / 8;
  std::vector<uint8_t> image(4 + 4 * static_cast<size_t>(bytes), 0);
  image[0] = static_cast<uint8_t>(n), image[1] = static_cast<uint8_t>(n >> 8), image[2] = 1;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k)
      if (colours[static_cast<size_t>(i)] >> k & 1)
        image[4 + static_cast<size_t>(k * bytes + i / 8)] |= static_cast<uint8_t>(0x80 >> (i % 8));
  return image;
}

TEST_F(GraphicsTest, PutImageDecodesPlanesBitsAndOddWidths) {
  // Plane k is bit k; the leftmost pixel is bit 7 of the first byte.
  {
    std::vector<uint8_t> image = {10, 0, 1, 0,
                                  0x80, 0x40,   // plane 0: pixels 0 and 9
                                  0x40, 0x00,   // plane 1: pixel 1
                                  0x20, 0x40,   // plane 2: pixels 2 and 9
                                  0x10, 0xC0};  // plane 3: pixels 3, 8, 9
    set_color(5);
    put_image(2, 1, image.data(), kPutCopy);
    EXPECT_EQ(pixel_rows(0, 0, 13, 2), (std::vector<std::string>{
                                           "0000000000000",
                                           "00124800008d0"}));
  }
  // Widths that are not multiples of 8 leave the pixels after the row alone.
  for (int n : {1, 7, 9, 15, 17, 639}) {
    set_video_mode(kMode640x480);
    set_color(6);
    draw_rectangle(kRectFill, 0, 0, 639, 0);
    std::vector<int> colours(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) colours[static_cast<size_t>(i)] = i % 16;
    put_image(0, 0, planar_row(colours).data(), kPutCopy);
    for (int i = 0; i < n; ++i) ASSERT_EQ(pixel(i, 0), i % 16) << "n=" << n << " i=" << i;
    EXPECT_EQ(pixels_not(6, n, 0, 639, 0), 0) << "n=" << n;
  }
  // Clipped so that drawing starts and ends inside a plane byte.
  set_video_mode(kMode640x480);
  set_viewport(5, 0, 40, 0);
  std::vector<int> colours(64);
  for (int i = 0; i < 64; ++i) colours[static_cast<size_t>(i)] = (i * 7) % 16;
  put_image(-3, 0, planar_row(colours).data(), kPutCopy);  // pixel i lands at screen 2 + i
  for (int sx = 5; sx <= 40; ++sx) ASSERT_EQ(pixel(sx, 0), ((sx - 2) * 7) % 16) << "screen x " << sx;
  EXPECT_EQ(pixels_not(0, 0, 0, 4, 0), 0);
  EXPECT_EQ(pixels_not(0, 41, 0, 639, 0), 0);
}

// A picture that starts left of the screen on its first row: the row's own
// start lies before video memory, which the sanitizer run would report.
TEST_F(GraphicsTest, PutImageLeftOfTheScreenOnTheFirstRow) {
  std::vector<int> colours(24);
  for (int i = 0; i < 24; ++i) colours[static_cast<size_t>(i)] = i % 16;
  put_image(-10, 0, planar_row(colours).data(), kPutCopy);
  for (int sx = 0; sx < 14; ++sx) ASSERT_EQ(pixel(sx, 0), (sx + 10) % 16) << "screen x " << sx;
  EXPECT_EQ(pixels_not(0, 14, 0, 639, 479), 0);

  set_video_mode(kMode320x200);
  std::vector<uint8_t> bytes = {30, 0, 1, 0};  // one row of 30 pixels, 1..30
  for (int i = 1; i <= 30; ++i) bytes.push_back(static_cast<uint8_t>(i));
  put_image(-25, 0, bytes.data(), kPutCopy);
  for (int sx = 0; sx < 5; ++sx) ASSERT_EQ(pixel(sx, 0), 26 + sx) << "screen x " << sx;
  EXPECT_EQ(pixel(5, 0), 0);
}

TEST_F(GraphicsTest, PutImageReplacesAndOnlyWithActionCopy) {
  set_color(3);
  draw_rectangle(kRectFill, 0, 0, 7, 0);
  std::vector<uint8_t> zeros = planar_row(std::vector<int>(8, 0));
  put_image(0, 0, zeros.data(), 1);  // not the copy action: nothing
  EXPECT_EQ(pixels_not(3, 0, 0, 7, 0), 0);
  put_image(0, 0, zeros.data(), kPutCopy);
  EXPECT_EQ(pixels_not(0, 0, 0, 7, 0), 0);
}

TEST_F(GraphicsTest, ModeSwitchClearsAndResets) {
  set_viewport(10, 10, 20, 20);
  set_color(12);
  move_to(3, 4);
  draw_rectangle(kRectFill, 0, 0, 5, 5);
  video.registers[0][0] = 33;
  set_video_mode(kMode320x200);
  EXPECT_EQ(video.width, 320);
  EXPECT_EQ(video.height, 200);
  EXPECT_EQ(pixels_not(0, 0, 0, 319, 199), 0);
  EXPECT_EQ(graphics.colour, 0);
  EXPECT_EQ(graphics.x, 0);
  EXPECT_EQ(graphics.clip_x2, 319);
  EXPECT_EQ(video.registers[0][0], 0);
  // Mode 19 keeps all 8 bits of a colour; mode 18 only 4.
  set_color(200);
  set_pixel(0, 0);
  EXPECT_EQ(pixel(0, 0), 200);
  set_video_mode(kMode640x480);
  set_color(0x1C);
  set_pixel(0, 0);
  EXPECT_EQ(pixel(0, 0), 0xC);
}

TEST_F(GraphicsTest, DefaultRegisters) {
  // The EGA colours of mode 18, as 6-bit values, and as shown on screen.
  EXPECT_EQ(video.registers[6][0], 42);
  EXPECT_EQ(video.registers[6][1], 21);
  EXPECT_EQ(video.registers[6][2], 0);
  EXPECT_EQ(video.registers[15][2], 63);
  EXPECT_EQ(register_to_8bit(42), 170);
  EXPECT_EQ(register_to_8bit(21), 85);
  EXPECT_EQ(register_to_8bit(63), 255);
  // Mode 19's standard set: grey ramp from 16, hue rings from 32, black at the end.
  set_video_mode(kMode320x200);
  EXPECT_EQ(video.registers[31][0], 63);
  EXPECT_EQ(video.registers[32][2], 63);  // the first ring starts at blue
  EXPECT_EQ(video.registers[40][0], 63);  // red
  EXPECT_EQ(video.registers[40][2], 0);
  EXPECT_EQ(video.registers[255][0] | video.registers[255][1] | video.registers[255][2], 0);
  uint8_t table[768];
  for (int i = 0; i < 768; ++i) table[i] = static_cast<uint8_t>(i);
  set_colour_registers(table);
  EXPECT_EQ(video.registers[100][1], (301 & 0x3F));
}

TEST_F(GraphicsTest, NothingIsWrittenWithoutAGraphicsMode) {
  set_video_mode(kModeStartup);
  set_color(7);
  draw_rectangle(kRectFill, 0, 0, 639, 479);
  set_pixel(0, 0);
  move_to(0, 0);
  line_to(639, 479);
  for (uint8_t p : video.pixels) ASSERT_EQ(p, 0);
}

}  // namespace
