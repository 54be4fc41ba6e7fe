// Showing a GIF picture of the program file: full screen in 320x200 with 256
// colours, or scaled into a rectangle of the 640x480 page.
#pragma once

#include <cstdint>

// Placement types.
constexpr int16_t kPlacePhoto = 0;
constexpr int16_t kPlacePage = 1;
constexpr int16_t kPlacePageFirst = 3;  // the first picture of a section screen

// 0 when offset is 0 or the placement type is outside 0..3 (nothing done),
// else 1 after the loader has run.
int16_t show_picture(uint32_t offset, uint32_t size, int16_t placement, int16_t x, int16_t y,
                     int16_t width, int16_t height);
int16_t show_photo(uint32_t offset, uint32_t size);
