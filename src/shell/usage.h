// Small services of the shell that other parts of the reader use.
#pragma once

#include <cstdint>

// "Usage:\n  just run the dang thing. No arguments.\n"
void print_usage();

// One of `count` pictures, from the millisecond part of the time of day.
int16_t pick_by_clock(int16_t count);
