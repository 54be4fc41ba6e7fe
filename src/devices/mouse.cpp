// Placeholder until the mouse interface lands.
#include "devices/mouse.h"

int16_t mouse_off = 0;
int16_t cursor_shown = 0;
const uint16_t arrow_cursor[32] = {};

int mouse_present() { return 0; }
void mouse_driver_show() {}
void mouse_driver_hide() {}
void mouse_read(int16_t* buttons, int16_t* x, int16_t* y) { *buttons = 0, *x = 0, *y = 0; }
void mouse_set_x_range(int16_t, int16_t) {}
void mouse_set_y_range(int16_t, int16_t) {}
void mouse_set_cursor_shape(int16_t, int16_t, const uint16_t*) {}
void hide_cursor() {}
void show_cursor() {}
void mouse_init(int16_t) { mouse_off = 1; }
void mouse_interface_reset() { mouse_off = 0, cursor_shown = 0; }
