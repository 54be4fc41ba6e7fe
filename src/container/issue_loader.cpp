#include "container/issue_loader.h"

#include "container/capacity.h"
#include "container/issue_data.h"
#include "container/program_file.h"
#include "container/section_loader.h"
#include "container/stamp_block.h"
#include "devices/mouse.h"
#include "fonts/font_files.h"
#include "pictures/display.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"
#include "shell/usage.h"

namespace {

void seek_or_fail(FILE* file, uint32_t offset, const char* message) {
  if (!seek_program_file(file, offset)) fail_program_file(file, message);
}

void read_or_fail(FILE* file, void* into, size_t size, const char* message) {
  if (read_program_file(file, into, size, 1) != 1) fail_program_file(file, message);
}

// White content area, grey bars along the bottom and down the right.
void draw_frame() {
  set_color(15);
  draw_rectangle(kRectFill, 0, 0, 639, 479);
  set_color(7);
  draw_rectangle(kRectFill, 0, 463, 622, 479);
  draw_rectangle(kRectFill, 623, 0, 639, 479);
  set_color(0);
}

// Labels and option strings end within their fields even in a damaged
// issue, so nothing that draws or parses them reads past the tables. A
// sound issue has the NUL there already.
void terminate_strings() {
  for (SectionRecord& section : section_table.sections) section.label[kLabelLength - 1] = '\0';
  for (char* options : issue_header.font_options) options[kFontOptionsLength - 1] = '\0';
}

}  // namespace

int16_t load_issue() {
  FILE* file = open_program_file();
  if (!file) {
    console_print("This program requires a DOS version higher than 3.3\n");
    fail_program_file(nullptr, "   and read access to itself for the duration of its run.\n");
  }
  seek_or_fail(file, read_header_offset(), "Init Error 1!  Can't seek in program file!\n");
  read_or_fail(file, &issue_header, sizeof issue_header, "Error!  Can't read issue data\n");
  seek_or_fail(file, issue_header.section_table_offset,
               "Init Error 2!  Can't seek in program file!\n");
  read_or_fail(file, &section_table, sizeof section_table,
               "Init Error 3!  Can't read section data\n");
  seek_or_fail(file, issue_header.page_table_offset,
               "Init Error 4!  Can't seek in program file!\n");
  read_or_fail(file, &page_table, sizeof page_table, "Init Error 5!  Can't read section data\n");
  char problem[128];
  if (issue_capacity_problem(problem, sizeof problem)) fail_program_file(file, problem);
  terminate_strings();
  const SectionRecord& first = section_table.sections[0];
  for (int p = 0; p < first.page_count; ++p) {
    const PageRecord& page = page_table.pages[0][p];
    seek_or_fail(file, page.items_offset, "Init Error 6!  Can't seek in program file!\n");
    if (read_program_file(file, item_tables[p].items, sizeof(ItemRecord),
                          static_cast<size_t>(page.item_count)) == 0)
      fail_program_file(file, "Init Error 7!  Can't read section data\n");
  }
  std::fclose(file);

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
