// The emulated VGA: video memory, the video mode and the 256 colour
// registers, kept as `video` (machine.h, with the mode numbers).
#pragma once

#include <cstdint>

#include "platform/machine.h"

// The card's part of a mode switch (set_video_mode in graphics.h is the
// whole of it): tells the host, clears video memory and loads the default
// colour registers of the mode (the 16 EGA colours for 18, the standard VGA
// set for 19). False, with nothing changed, for any other mode number.
bool load_video_mode(int mode);

// Loads all 256 colour registers from a 768-byte table of 6-bit red, green,
// blue values in register order. Values above 63 keep their low 6 bits.
void set_colour_registers(const uint8_t* table);

// A register value as an 8-bit colour component: (v << 2) | (v >> 4).
constexpr uint8_t register_to_8bit(uint8_t v) {
  return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// How many colour entries the current mode shows (16 or 256; 0 without graphics).
int video_colour_count();

