#include "devices/mouse.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"
#include "screens/viewers.h"
#include "text/paginator.h"
#include "text/text_reader.h"

namespace {

constexpr int kEsc = 27;
constexpr int kExtendedKey = 0;  // a second read gives the scan code
constexpr int kScanHome = 0x47;
constexpr int kScanPageUp = 0x49;
constexpr int kScanPageDown = 0x51;
constexpr int kScanEnd = 0x4F;

void show_page(int32_t page) {
  text_page = page;
  show_text_page(text_page);
}

// Reads one key and acts on it; false for Esc.
bool take_key() {
  int key = getch();
  if (key == kExtendedKey) {
    switch (getch()) {
      case kScanHome: step_text_page(kFirstPage); break;
      case kScanPageUp: step_text_page(kPreviousPage); break;
      case kScanPageDown: step_text_page(kNextPage); break;
      case kScanEnd: step_text_page(kLastPage); break;
      default: break;
    }
    return true;
  }
  switch (key) {
    case 'h':
    case 'H': step_text_page(kFirstPage); break;
    case 'p':
    case 'P': step_text_page(kPreviousPage); break;
    case 'n':
    case 'N': step_text_page(kNextPage); break;
    case 'e':
    case 'E': step_text_page(kLastPage); break;
    case kEsc: return false;
    default: break;
  }
  return true;
}

}  // namespace

void step_text_page(TextPageStep step) {
  const int32_t last = text_page_count - 1;
  switch (step) {
    case kFirstPage:
      if (text_page > 0) show_page(0);
      break;
    case kPreviousPage:
      if (text_page > 0) show_page(text_page - 1);
      break;
    case kNextPage:
      if (text_page < last) show_page(text_page + 1);
      break;
    case kLastPage:
      if (text_page < last) show_page(last);
      break;
  }
}

void run_text_reader(const ItemRecord& item) {
  text_page_count = paginate_text(item.offset, item.size);
  open_text_reader(item.offset, item.size);
  show_cursor();
  viewer_done = 0;
  for (;;) {
    show_cursor();
    while (!kbhit()) {
      poll_pointer();
      if (viewer_done) break;
    }
    if (viewer_done) break;
    if (!take_key()) break;
  }
  // Closing the window instead ends the run, which deletes the file too.
  delete_file(spill_name);
  text_page = 0;
  draw_section_screen();
  draw_page_screen();
}
