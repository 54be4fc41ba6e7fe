/*
 * Derives an index below count from the clock: 950 ms gives 950 / 30 = 31, and with four pictures
 * 31 % 4 = 3.
 */
#include "shell/pick_by_clock.h"

#include "platform/runtime.h"

int16_t pick_by_clock(int16_t count) {
  TimeOfDay now;
  time_of_day(&now);
  return static_cast<int16_t>((static_cast<uint16_t>(now.milliseconds) / 30u) %
                              static_cast<uint16_t>(count));
}
