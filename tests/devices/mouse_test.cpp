// The mouse interface over the emulated driver: the flags, the cursor as
// the driver shows it, and what happens without a driver.
#include "devices/mouse.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "support/machine.h"

namespace {

class MouseTest : public MachineTest {};

TEST_F(MouseTest, ShowAndHideAreAFlagNotACount) {
  mouse_init(1);
  ASSERT_EQ(mouse_off, 0);
  ASSERT_TRUE(mouse_driver.visible);
  show_cursor();
  hide_cursor();
  EXPECT_FALSE(mouse_driver.visible);
  EXPECT_EQ(cursor_shown, 0);
  hide_cursor();
  hide_cursor();
  show_cursor();
  EXPECT_TRUE(mouse_driver.visible);
  EXPECT_EQ(cursor_shown, 1);
}

TEST_F(MouseTest, InitWithZeroLeavesTheMouseOutOfUse) {
  mouse_init(1);
  mouse_init(0);
  EXPECT_FALSE(mouse_driver.visible);
  EXPECT_EQ(mouse_off, 1);
  EXPECT_EQ(cursor_shown, 0);
  show_cursor();
  EXPECT_FALSE(mouse_driver.visible);
  mouse_init(1);
  EXPECT_TRUE(mouse_driver.visible);
  EXPECT_EQ(mouse_off, 0);
}

TEST_F(MouseTest, DriverHideIgnoresTheFlags) {
  mouse_init(1);
  mouse_driver_hide();
  EXPECT_FALSE(mouse_driver.visible);
  EXPECT_EQ(cursor_shown, 1);
  mouse_driver_show();
  EXPECT_TRUE(mouse_driver.visible);
}

TEST_F(MouseTest, RangesShapeAndReadInThePhotoMode) {
  set_video_mode(kMode320x200);
  mouse_init(1);
  mouse_set_x_range(0, 319);
  mouse_set_y_range(0, 199);
  mouse_set_cursor_shape(1, 1, arrow_cursor);
  EXPECT_EQ(mouse_driver.hot_x, 1);
  EXPECT_EQ(mouse_driver.hot_y, 1);
  EXPECT_EQ(mouse_driver.screen_mask[0], 0x3FFF);
  EXPECT_EQ(mouse_driver.screen_mask[15], 0xFC7F);
  EXPECT_EQ(mouse_driver.cursor_mask[1], 0x4000);
  EXPECT_EQ(mouse_driver.cursor_mask[8], 0x7F80);

  int16_t buttons = -1, x = -1, y = -1;
  for (auto [px, py, ex, ey] : {std::array{500, 300, 319, 199}, std::array{-5, -5, 0, 0},
                                std::array{160, 100, 160, 100}}) {
    mouse_driver_motion(px, py);
    mouse_read(&buttons, &x, &y);
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
  }
  mouse_driver_buttons(2);
  mouse_read(&buttons, &x, &y);
  EXPECT_EQ(buttons, 2);
}

TEST_F(MouseTest, TheArrowIsOutlinedAroundItsTip) {
  // Where the cursor mask draws (white body), the screen mask keeps nothing,
  // and the tip (1, 1) is the first white pixel of the shape.
  for (int row = 0; row < 16; ++row)
    EXPECT_EQ(arrow_cursor[row] & arrow_cursor[16 + row], 0) << row;
  EXPECT_EQ(arrow_cursor[16 + 0], 0);
  EXPECT_EQ(arrow_cursor[16 + 1], 0x4000);  // column 1 of row 1
}

TEST_F(MouseTest, WithoutADriverNothingReachesIt) {
  mouse_driver_install(false);
  const uint64_t reads = mouse_driver.reads;
  mouse_init(1);
  EXPECT_EQ(mouse_off, 1);
  EXPECT_EQ(cursor_shown, 0);
  show_cursor();
  EXPECT_EQ(cursor_shown, 0);

  // A driver that appears later is still left alone until a reset finds it.
  mouse_driver.installed = true;
  mouse_driver_show();
  mouse_set_x_range(10, 20);
  mouse_driver_buttons(1);
  int16_t buttons = -1, x = -1, y = -1;
  mouse_read(&buttons, &x, &y);
  EXPECT_EQ(buttons, 0);
  EXPECT_FALSE(mouse_driver.visible);
  EXPECT_EQ(mouse_driver.min_x, 0);
  EXPECT_EQ(mouse_driver.reads, reads);
}

}  // namespace
