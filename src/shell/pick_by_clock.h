// Choosing among the start-up and farewell pictures.
#pragma once

#include <cstdint>

// One of `count` pictures (count not 0), from the millisecond part of the
// time of day.
int16_t pick_by_clock(int16_t count);
