// Video memory through the colour registers, and the cursor over it.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/frame.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

class FrameTest : public MachineTest {};

TEST_F(FrameTest, PixelsShowTheirColourRegisters) {
  set_video_mode(kMode640x480);
  video.pixels[0] = 7;     // EGA light grey: 42, 42, 42
  video.pixels[1] = 0x1C;  // only the low four bits count in 16 colours
  video.pixels[2] = 15;
  std::vector<uint32_t> frame(640 * 480, 0xDEADBEEF);
  render_video(frame.data());
  EXPECT_EQ(frame[0], 0xAAAAAAu);
  EXPECT_EQ(frame[1], 0xFF5555u);  // register 12
  EXPECT_EQ(frame[2], 0xFFFFFFu);
  EXPECT_EQ(frame[640 * 480 - 1], 0x000000u);

  set_video_mode(kMode320x200);
  uint8_t table[768] = {};
  table[200 * 3 + 0] = 21, table[200 * 3 + 1] = 63, table[200 * 3 + 2] = 1;
  set_colour_registers(table);
  video.pixels[319 + 199 * 320] = 200;
  frame.assign(frame.size(), 0xDEADBEEF);
  render_video(frame.data());
  EXPECT_EQ(frame[319 + 199 * 320], 0x55FF04u);
  EXPECT_EQ(frame[320 * 200], 0xDEADBEEFu);  // nothing beyond the mode's pixels
}

// A 4x4 corner of a mask pair exercises all four combinations: screen 1 /
// cursor 0 keeps, screen 0 / cursor 0 blackens, screen 1 / cursor 1
// inverts, screen 0 / cursor 1 whitens.
TEST(DrawCursor, MasksBlackenThenInvert) {
  CursorLook look;
  look.shown = true;
  look.x = 1, look.y = 1;
  for (int r = 0; r < 16; ++r) look.screen_mask[r] = 0xFFFF;
  look.screen_mask[0] = 0x3FFF;  // columns 0, 1 black
  look.cursor_mask[0] = 0x5000;  // columns 1, 3 inverted
  const int w = 6, h = 3;
  std::vector<uint32_t> frame(w * h, 0x123456);
  draw_cursor(frame.data(), w, h, look);
  const uint32_t kept = 0x123456, inverted = 0x123456 ^ 0xFFFFFF;
  std::vector<uint32_t> row1(frame.begin() + w, frame.begin() + 2 * w);
  EXPECT_EQ(row1, (std::vector<uint32_t>{kept, 0x000000, 0xFFFFFF, kept, inverted, kept}));
  for (int x = 0; x < w; ++x) EXPECT_EQ(frame[x], kept) << "row 0 is above the cursor";
}

TEST(DrawCursor, ClipsAtEveryEdge) {
  CursorLook look;
  look.shown = true;
  for (int r = 0; r < 16; ++r) look.screen_mask[r] = 0, look.cursor_mask[r] = 0xFFFF;
  for (auto [x, y] : {std::pair{-15, -15}, {-8, 3}, {5, -8}, {12, 12}, {19, 19}, {-16, 0}}) {
    look.x = x, look.y = y;
    std::vector<uint32_t> frame(20 * 20 + 16, 0x111111);  // guard cells past the end
    draw_cursor(frame.data(), 20, 20, look);
    int white = 0;
    for (int i = 0; i < 20 * 20; ++i) white += frame[i] == 0xFFFFFF;
    const int cols = std::max(0, std::min(20, x + 16) - std::max(0, x));
    const int rows = std::max(0, std::min(20, y + 16) - std::max(0, y));
    EXPECT_EQ(white, cols * rows) << x << "," << y;
    for (int i = 20 * 20; i < 20 * 20 + 16; ++i) EXPECT_EQ(frame[i], 0x111111u);
  }
}

TEST_F(FrameTest, CursorFollowsTheDriver) {
  set_video_mode(kMode640x480);
  MouseRegisters regs;
  regs.ax = kMouseReset;
  mouse_interrupt(regs);
  EXPECT_FALSE(cursor_look(mouse_driver).shown);  // a reset hides it
  regs.ax = kMouseShow;
  mouse_interrupt(regs);
  uint16_t masks[32] = {};
  masks[16] = 0x8000;
  regs.ax = kMouseShape, regs.bx = 3, regs.cx = 2, regs.es_dx = masks;
  mouse_interrupt(regs);
  mouse_driver_motion(100, 50);
  CursorLook look = cursor_look(mouse_driver);
  EXPECT_TRUE(look.shown);
  EXPECT_EQ(look.x, 97);  // the hot spot sits on the pointer
  EXPECT_EQ(look.y, 48);
  EXPECT_EQ(look.cursor_mask[0], 0x8000);
  mouse_driver_install(false);
  EXPECT_FALSE(cursor_look(mouse_driver).shown);
}

}  // namespace
