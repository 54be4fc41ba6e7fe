/*
 * A frame is built in two passes over one buffer: render_video overwrites the picture, then
 * draw_cursor changes the cursor's pixels in place, so it has to come second. cursor_look copies
 * the driver's state, so a look can be kept and compared with a later one.
 */
#include "host/sdl/frame.h"

#include <cstring>

#include "platform/video.h"

void render_video(uint32_t* frame) {
  const int colours = video_colour_count();
  if (colours == 0) return;
  uint32_t shown[256];
  for (int i = 0; i < colours; ++i)
    shown[i] = static_cast<uint32_t>(register_to_8bit(video.registers[i][0])) << 16 |
               static_cast<uint32_t>(register_to_8bit(video.registers[i][1])) << 8 |
               register_to_8bit(video.registers[i][2]);
  // 16 colours give 0x0F and 256 give 0xFF, so the index stays inside the filled part of shown.
  const uint8_t mask = static_cast<uint8_t>(colours - 1);
  const int count = video.width * video.height;
  for (int i = 0; i < count; ++i) frame[i] = shown[video.pixels[i] & mask];
}

CursorLook cursor_look(const MouseDriverState& mouse) {
  CursorLook look;
  look.shown = mouse.installed && mouse.visible;
  // Position and masks keep their defaults, so two hidden looks are equal wherever the mouse went.
  if (!look.shown) return look;
  look.x = mouse.x - mouse.hot_x;
  look.y = mouse.y - mouse.hot_y;
  std::memcpy(look.screen_mask, mouse.screen_mask, sizeof look.screen_mask);
  std::memcpy(look.cursor_mask, mouse.cursor_mask, sizeof look.cursor_mask);
  return look;
}

void draw_cursor(uint32_t* frame, int width, int height, const CursorLook& look) {
  if (!look.shown) return;
  for (int row = 0; row < 16; ++row) {
    const int y = look.y + row;
    if (y < 0 || y >= height) continue;
    for (int column = 0; column < 16; ++column) {
      const int x = look.x + column;
      if (x < 0 || x >= width) continue;
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> column);
      uint32_t& pixel = frame[y * width + x];
      if (!(look.screen_mask[row] & bit)) pixel = 0;
      if (look.cursor_mask[row] & bit) pixel ^= 0xFFFFFF;
    }
  }
}
