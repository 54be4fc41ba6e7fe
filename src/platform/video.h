// The emulated VGA: video memory, the video mode and the 256 colour registers.
#pragma once

#include <cstdint>

// Mode numbers as the reader passes them to set_video_mode (graphics.h).
constexpr int kModeStartup = -1;  // the mode found at start: no graphics screen
constexpr int kMode640x480 = 18;  // 640x480, colour indexes 0..15
constexpr int kMode320x200 = 19;  // 320x200, colour indexes 0..255

constexpr int kVideoMaxWidth = 640;
constexpr int kVideoMaxHeight = 480;

struct VideoState {
  int mode = kModeStartup;
  int width = 0;   // 640 or 320 in a graphics mode, 0 in the start-up mode
  int height = 0;  // 480 or 200, or 0
  // One byte per pixel, row after row, `width` bytes a row.
  uint8_t pixels[kVideoMaxWidth * kVideoMaxHeight] = {};
  // 6-bit red, green, blue of each colour register.
  uint8_t registers[256][3] = {};
  // Bumped on every change of pixels, registers or mode; hosts compare it.
  uint64_t generation = 0;
};

extern VideoState video;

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

// Back to the state at program start (tests).
void video_reset();
