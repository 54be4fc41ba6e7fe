// The reader's interface to the mouse driver: the driver functions it uses,
// the flags that say whether the mouse is in use and the cursor shown, and
// the arrow cursor. The mouse is polled; no event handler is installed.
#pragma once

#include <cstdint>

#include "platform/mouse_driver.h"

// The devices' state, in one record; `devices = {}` is the state at program
// start, no driver known yet.
struct DeviceState {
  // 1 while no driver is present or the mouse is switched off.
  int16_t mouse_off = 0;
  // 1 while the reader has the cursor shown; a plain flag, not a count.
  int16_t cursor_shown = 0;
  // One register block serves every driver call, for the values passed and
  // returned.
  MouseRegisters regs;
  // Whether the last reset found a driver. Calls other than the reset are
  // made only then, so nothing reaches a driver that is not there.
  bool driver_found = false;
};

extern DeviceState devices;

inline constexpr int16_t& mouse_off = devices.mouse_off;
inline constexpr int16_t& cursor_shown = devices.cursor_shown;

// 16 words of screen mask, then 16 of cursor mask, one word a row from the
// top, leftmost pixel in the top bit; hot spot (1, 1).
extern const uint16_t arrow_cursor[32];

// Driver functions. mouse_present resets the driver (cursor hidden, ranges
// and shape back to the driver's defaults) and returns 1 when one answers.
// The others reach the driver only when the last reset found one: without a
// driver they do nothing, and mouse_read reports no buttons at (0, 0).
int mouse_present();
void mouse_driver_show();
void mouse_driver_hide();  // unconditional: the flags are neither read nor changed
// Buttons (bit 0 left, bit 1 right), then the position in pixels of the mode.
void mouse_read(int16_t* buttons, int16_t* x, int16_t* y);
void mouse_set_x_range(int16_t min, int16_t max);
void mouse_set_y_range(int16_t min, int16_t max);
void mouse_set_cursor_shape(int16_t hot_x, int16_t hot_y, const uint16_t* masks);

// The cursor as the reader keeps it: hide_cursor hides it when it is shown,
// show_cursor shows it when it is hidden, both only while the mouse is in use.
void hide_cursor();
void show_cursor();

// Resets the driver. enable nonzero: the mouse is in use with its cursor
// shown. Zero: the cursor is hidden and the mouse stays out of use until the
// next mouse_init(1). Without a driver, mouse_off is 1 either way.
void mouse_init(int16_t enable);
