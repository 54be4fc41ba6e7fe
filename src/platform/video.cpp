/*
 * Changes the screen state held in `video` and tells the host about it. A mode switch rejects an
 * unknown number before it touches anything, then resets size, pixels, registers and recorded text
 * together; a palette load replaces the registers alone. Both raise video.generation before they
 * call video_changed, so a host called there finds the new state complete.
 */
#include "platform/video.h"

#include <cstring>

#include "platform/host.h"
#include "platform/text_layer.h"

namespace {

// The standard VGA default set, 6-bit values: the 16 EGA colours, a grey
// ramp, then nine rings of 24 hues (three saturations at each of three
// intensities), then black.
struct DefaultRegisters {
  uint8_t rgb[256][3] = {};

  constexpr DefaultRegisters() {
    constexpr uint8_t ega[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    constexpr uint8_t greys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                   28, 32, 36, 40, 45, 50, 56, 63};
    constexpr uint8_t rings[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Around the hue circle from blue through magenta, red, yellow, green
    // and cyan: which level (index into a ring) each component takes.
    constexpr uint8_t hue[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3},
        {4, 0, 2}, {4, 0, 1}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0},
        {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0}, {0, 4, 1},
        {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) rgb[i][c] = ega[i][c];
    for (int i = 0; i < 16; ++i)
      for (int c = 0; c < 3; ++c) rgb[16 + i][c] = greys[i];
    // Each hue entry picks a level from its ring: register 40 is ring 0, hue 8, {4, 0, 0}, which
    // gives (63, 0, 0). The rings end at register 247, so 248 to 255 keep the zeros of the
    // initialiser and are black.
    for (int r = 0; r < 9; ++r)
      for (int h = 0; h < 24; ++h)
        for (int c = 0; c < 3; ++c) rgb[32 + r * 24 + h][c] = rings[r][hue[h][c]];
  }
};

constexpr DefaultRegisters kDefaultRegisters;

}  // namespace

bool load_video_mode(int mode) {
  int width = 0, height = 0;
  switch (mode) {
    case kModeStartup: break;
    case kMode640x480: width = 640, height = 480; break;
    case kMode320x200: width = 320, height = 200; break;
    default: return false;
  }
  // Comes before the assignments below: during this call `video` still holds the old mode, pixels
  // and registers.
  host().mode_switching(video.mode, mode);
  video.mode = mode;
  video.width = width;
  video.height = height;
  std::memset(video.pixels, 0, sizeof video.pixels);
  std::memcpy(video.registers, kDefaultRegisters.rgb, sizeof video.registers);
  text_layer_clear();
  ++video.generation;
  host().video_changed();
  return true;
}

void set_colour_registers(const uint8_t* table) {
  // The mask wraps and does not clamp: 63 stays 63, but 64 becomes 0.
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) video.registers[i][c] = table[i * 3 + c] & 0x3F;
  ++video.generation;
  host().video_changed();
}

int video_colour_count() {
  switch (video.mode) {
    case kMode640x480: return 16;
    case kMode320x200: return 256;
    default: return 0;
  }
}
