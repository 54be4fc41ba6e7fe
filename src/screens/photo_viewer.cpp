#include "screens/viewers.h"

#include "devices/mouse.h"
#include "pictures/display.h"
#include "pictures/palette.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screens/buttons.h"
#include "screens/page_screen.h"
#include "screens/reader_place.h"
#include "screens/section_screen.h"

namespace {

void set_mouse_screen(int16_t width, int16_t height) {
  mouse_set_x_range(0, static_cast<int16_t>(width - 1));
  mouse_set_y_range(0, static_cast<int16_t>(height - 1));
  mouse_set_cursor_shape(1, 1, arrow_cursor);
}

}  // namespace

void run_photo_viewer(const ItemRecord& item) {
  hide_cursor();
  mouse_driver_hide();
  set_video_mode(kMode320x200);
  set_mouse_screen(320, 200);
  screens.viewer_mode = kPhotoViewerMode;
  // Registered last, over the whole screen: every click lands on it.
  append_button(0, 0, 319, 199);
  reset_palette();
  show_photo(item.offset, item.size);
  show_cursor();
  screens.viewer_done = 0;
  publish_reader_place(PlaceViewer::kPhoto);

  while (!kbhit()) {
    poll_pointer();
    if (screens.viewer_done) break;
  }
  screens.viewer_done = 0;
  // The key that ended the photo, and any typed with it, go nowhere.
  while (kbhit()) getch();

  hide_cursor();
  mouse_driver_hide();
  set_video_mode(kMode640x480);
  reset_palette();
  set_mouse_screen(640, 480);
  draw_section_screen();
  draw_page_screen();
  show_cursor();
}
