#include "screens/activation.h"

#include "container/issue_data.h"
#include "container/section_loader.h"
#include "devices/mouse.h"
#include "screens/buttons.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"
#include "screens/viewers.h"

namespace {

constexpr int kLeaveReaderButton = 5;  // above the reader's whole-screen button

void activate_item_button(int k) {
  if (k < 0 || k >= kMaxItems) return;
  const int16_t index = screens.item_button_item[k];
  if (index < 0 || index >= kMaxItems) return;
  const ItemRecord& item = item_tables[screens.current_page[current_section]].items[index];
  screens.viewer_item_button = static_cast<int16_t>(k);
  switch (item.kind & 3) {
    case kItemVoid: run_photo_viewer(item); break;
    case kItemText: run_text_reader(item); break;
    default: break;  // a none item shows a strip but does nothing
  }
}

void activate_viewer_button(int offset) {
  if (screens.viewer_mode != kTextReaderMode) {
    screens.viewer_done = 1;  // the photo viewer's only button: the photo ends
    return;
  }
  if (offset >= kFirstPage && offset <= kLastPage)
    step_text_page(static_cast<TextPageStep>(offset));
  else if (offset == kLeaveReaderButton)
    screens.viewer_done = 1;
  show_cursor();
}

}  // namespace

void activate_button(int16_t n) {
  if (n < 0 || n >= screens.button_count) return;
  const int sections = issue_header.section_count;
  const int pages = section_table.sections[current_section].page_count;
  const int page_tabs_end = screens.section_button_count + pages;
  const int items_end = screens.section_button_count + screens.page_button_count;
  if (n < sections) {
    // Also the tab of the section on screen: loaded and drawn again, at the
    // page it was left on.
    hide_cursor();
    load_section(n);
    draw_section_screen();
    draw_page_screen();
    show_cursor();
  } else if (n < screens.section_button_count) {
    // Overflowing section texts only take up numbers.
  } else if (n < page_tabs_end) {
    hide_cursor();
    select_page(static_cast<int16_t>(n - screens.section_button_count));
    show_cursor();
  } else if (n < items_end) {
    activate_item_button(n - page_tabs_end);
  } else {
    activate_viewer_button(n - items_end);
  }
}
