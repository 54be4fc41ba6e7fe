// Placeholders until the pictures land.
#include "pictures/display.h"
#include "pictures/palette.h"

int16_t show_picture(uint32_t offset, uint32_t, int16_t placement, int16_t, int16_t, int16_t,
                     int16_t) {
  // Nothing is drawn: the result is 1 for a non-zero offset with placement 0 to 3, and 0
  // otherwise.
  return offset != 0 && placement >= 0 && placement <= 3;
}
int16_t show_photo(uint32_t offset, uint32_t size) {
  return show_picture(offset, size, kPlacePhoto, 0, 0, 319, 199);
}
void reset_palette() {}
