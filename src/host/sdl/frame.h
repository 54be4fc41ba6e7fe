// The picture the window presents: video memory through the colour
// registers, with the mouse cursor drawn over it. Video memory itself never
// holds the cursor, so snapshots and screenshots never show it.
#pragma once

#include <cstdint>

#include "platform/mouse_driver.h"

// Writes video.width x video.height pixels as 0xRRGGBB, row after row: each
// pixel's colour register through the 6-to-8-bit rule. In 640x480 only the
// low four bits of a pixel select a register. Nothing without a graphics mode.
void render_video(uint32_t* frame);

// What the cursor looks like and where; two looks that compare equal draw
// the same pixels.
struct CursorLook {
  bool shown = false;
  int x = 0, y = 0;  // top-left corner of the 16x16 shape
  uint16_t screen_mask[16] = {};
  uint16_t cursor_mask[16] = {};

  bool operator==(const CursorLook&) const = default;
};

// The driver's cursor: shown while a driver is installed and has it visible,
// with its hot spot at the pointer position.
CursorLook cursor_look(const MouseDriverState& mouse);

// Draws the cursor into a frame of width x height pixels the way the driver
// does it: for each bit of the 16x16 masks (most significant bit at the
// left), a screen mask bit 0 makes the pixel black, then a cursor mask bit 1
// inverts it. Parts outside the frame are left out.
void draw_cursor(uint32_t* frame, int width, int height, const CursorLook& look);
