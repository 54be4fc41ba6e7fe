#include "devices/mouse.h"

#include "platform/mouse_driver.h"

DeviceState devices;

// A left-leaning arrow, black outline and white body, its tip at (1, 1).
// The driver ANDs the screen mask into the screen, then XORs the cursor mask.
const uint16_t arrow_cursor[32] = {
    // screen mask
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x003F, 0x01FF, 0x10FF, 0x10FF, 0x387F, 0xF87F, 0xFC7F,
    // cursor mask
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x4600, 0x0300, 0x0300, 0x0000,
};

namespace {

constexpr MouseRegisters& regs = devices.regs;
constexpr bool& driver_found = devices.driver_found;

void call_driver(uint16_t function) {
  regs.ax = function;
  if (driver_found) mouse_interrupt(regs);
}

}  // namespace

int mouse_present() {
  regs.ax = kMouseReset;
  mouse_interrupt(regs);
  driver_found = regs.ax == 0xFFFF;
  return driver_found ? 1 : 0;
}

void mouse_driver_show() { call_driver(kMouseShow); }

void mouse_driver_hide() { call_driver(kMouseHide); }

void mouse_read(int16_t* buttons, int16_t* x, int16_t* y) {
  if (!driver_found) {
    *buttons = 0, *x = 0, *y = 0;  // no driver: nothing pressed anywhere
    return;
  }
  call_driver(kMouseRead);
  *buttons = static_cast<int16_t>(regs.bx);
  *x = static_cast<int16_t>(regs.cx);
  *y = static_cast<int16_t>(regs.dx);
}

void mouse_set_x_range(int16_t min, int16_t max) {
  regs.cx = static_cast<uint16_t>(min), regs.dx = static_cast<uint16_t>(max);
  call_driver(kMouseXRange);
}

void mouse_set_y_range(int16_t min, int16_t max) {
  regs.cx = static_cast<uint16_t>(min), regs.dx = static_cast<uint16_t>(max);
  call_driver(kMouseYRange);
}

void mouse_set_cursor_shape(int16_t hot_x, int16_t hot_y, const uint16_t* masks) {
  regs.bx = static_cast<uint16_t>(hot_x), regs.cx = static_cast<uint16_t>(hot_y);
  regs.es_dx = masks;
  call_driver(kMouseShape);
}

void hide_cursor() {
  if (mouse_off == 0 && cursor_shown == 1) {
    mouse_driver_hide();
    cursor_shown = 0;
  }
}

void show_cursor() {
  if (mouse_off == 0 && cursor_shown == 0) {
    mouse_driver_show();
    cursor_shown = 1;
  }
}

void mouse_init(int16_t enable) {
  if (!mouse_present()) {
    mouse_off = 1;
    return;
  }
  mouse_off = 0;
  if (enable) {
    cursor_shown = 0;
    show_cursor();
  } else {
    // Leave the cursor hidden and the mouse out of use until the next
    // mouse_init that enables it.
    cursor_shown = 1;
    hide_cursor();
    mouse_off = 1;
  }
}
