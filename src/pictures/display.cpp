#include "pictures/display.h"

#include "pictures/gif_loader.h"
#include "pictures/palette.h"
#include "pictures/row_writer.h"
#include "platform/graphics.h"
#include "platform/video.h"

namespace {

// Full screen in 320x200: the last column and row of the screen stay
// outside the picture, as do the two the scaling leaves free.
constexpr PictureTarget kPhotoTarget = {319, 199, kMode320x200, true, 0, 0, 318, 198};

}  // namespace

int16_t show_picture(uint32_t offset, uint32_t size, int16_t placement, int16_t x, int16_t y,
                     int16_t width, int16_t height) {
  if (offset == 0) return 0;
  switch (placement) {
    case kPlacePhoto:
      picture_target = kPhotoTarget;
      break;
    case kPlacePage:
    case kPlacePageFirst:
      picture_target = PictureTarget{640, 400, kOutputPlanar, false, x, y,
                                     static_cast<int16_t>(width - 1),
                                     static_cast<int16_t>(height - 1)};
      break;
    case 2:
      // No caller passes it; the target stays as the last picture left it.
      break;
    default:
      return 0;
  }
  load_gif_picture(offset, size);
  return 1;
}

int16_t show_photo(uint32_t offset, uint32_t size) {
  set_viewport(0, 0, 319, 199);
  reset_palette();
  return show_picture(offset, size, kPlacePhoto, 0, 0, 319, 199);
}
