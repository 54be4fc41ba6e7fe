// Makes a section current by reading the item tables of all its pages.
#pragma once

#include <cstdint>

// Returns only on success; every failure ends the run.
void load_section(int16_t n);
