#include "shell/start_up.h"

#include "container/issue_data.h"
#include "container/issue_records.h"
#include "container/section_loader.h"
#include "devices/mouse.h"
#include "fonts/font_files.h"
#include "pictures/display.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"
#include "shell/pick_by_clock.h"

namespace {

// White content area, grey bars along the bottom and down the right.
void draw_frame() {
  set_color(15);
  draw_rectangle(kRectFill, 0, 0, 639, 479);
  set_color(7);
  draw_rectangle(kRectFill, 0, 463, 622, 479);
  draw_rectangle(kRectFill, 623, 0, 639, 479);
  set_color(0);
}

}  // namespace

int16_t load_issue() {
  read_issue_records();

  // The mouse stays out of use while the start-up picture and the fonts are
  // handled, so the picture loader's hide and show do nothing.
  mouse_init(0);
  if (issue_header.startup_picture_count != 0) {
    const int16_t n = pick_by_clock(issue_header.startup_picture_count);
    show_photo(issue_header.startup_picture_offset[n], issue_header.startup_picture_size[n]);
  }
  for (int n = issue_header.font_count - 1; n >= 0; --n) extract_font(static_cast<int16_t>(n));
  set_font("t'helv' b h11");
  set_video_mode(kMode640x480);
  set_viewport(0, 0, 639, 479);
  mouse_init(1);
  mouse_set_y_range(0, 479);
  hide_cursor();
  draw_frame();
  load_section(0);
  draw_section_screen();
  select_page(0);
  show_cursor();
  return 1;
}
