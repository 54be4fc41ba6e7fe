// The mouse driver reached through its software interrupt: the reader passes
// a register block with the function number in ax and gets results back in
// the same block. The host feeds pointer motion and buttons in and draws the
// cursor from the driver's state.
#pragma once

#include <cstdint>

#include "platform/machine.h"

struct MouseRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  const uint16_t* es_dx = nullptr;  // the 64-byte cursor masks for function 9
};

// Function numbers in ax.
constexpr uint16_t kMouseReset = 0;
constexpr uint16_t kMouseShow = 1;
constexpr uint16_t kMouseHide = 2;
constexpr uint16_t kMouseRead = 3;
constexpr uint16_t kMouseXRange = 7;
constexpr uint16_t kMouseYRange = 8;
constexpr uint16_t kMouseShape = 9;

// Carries out one driver call. Without a driver nothing changes and ax keeps
// the function number (so a reset does not answer FFFFh).
void mouse_interrupt(MouseRegisters& regs);

// The driver's state is `mouse_driver` (machine.h).

// Host side. Positions are pixels of the current mode; they are clamped to
// the driver's ranges. A button change is queued with its position, so each
// read reports the next change in order and none is lost between reads.
void mouse_driver_install(bool present);
void mouse_driver_motion(int x, int y);
void mouse_driver_buttons(int buttons);

// Ranges and cursor as a driver reset leaves them for the current mode.
void mouse_driver_defaults();
