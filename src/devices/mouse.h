// The reader's interface to the mouse driver: the driver functions it uses,
// the flags that say whether the mouse is in use and the cursor shown, and
// the arrow cursor.
#pragma once

#include <cstdint>

// 1 while no driver is present or the mouse is switched off.
extern int16_t mouse_off;
// 1 while the reader has the cursor shown; a plain flag, not a count.
extern int16_t cursor_shown;

// 16 words of screen mask, then 16 of cursor mask; hot spot (1, 1).
extern const uint16_t arrow_cursor[32];

int mouse_present();
void mouse_driver_show();
void mouse_driver_hide();
void mouse_read(int16_t* buttons, int16_t* x, int16_t* y);
void mouse_set_x_range(int16_t min, int16_t max);
void mouse_set_y_range(int16_t min, int16_t max);
void mouse_set_cursor_shape(int16_t hot_x, int16_t hot_y, const uint16_t* masks);

void hide_cursor();
void show_cursor();
void mouse_init(int16_t enable);

// Flags as at program start (tests).
void mouse_interface_reset();
