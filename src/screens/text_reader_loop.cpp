/*
 * Runs the modal text reader: the text is paginated, the buttons and first page go up, then a loop
 * polls the pointer and dispatches keys until Esc or viewer_done. Page keys go through
 * step_text_page, which keeps screens.text_page between 0 and text_page_count - 1, so the count
 * must be set before a step is taken.
 */
#include "screens/viewers.h"

#include "devices/mouse.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "screens/buttons.h"
#include "screens/page_screen.h"
#include "screens/reader_place.h"
#include "screens/section_screen.h"
#include "text/paginator.h"
#include "text/text_reader.h"

namespace {

constexpr int kEsc = 27;
constexpr int kExtendedKey = 0;  // a second read gives the scan code
constexpr int kScanHome = 0x47;
constexpr int kScanPageUp = 0x49;
constexpr int kScanPageDown = 0x51;
constexpr int kScanEnd = 0x4F;

// The whole-screen button comes first so the keys, registered later, win
// the hit test; it catches every other click.
void register_reader_buttons() {
  append_button(0, 0, 640, 480);
  for (const ReaderKey& key : kReaderKeys)
    append_button(static_cast<int16_t>(key.x1), static_cast<int16_t>(key.y1),
                  static_cast<int16_t>(key.x2), static_cast<int16_t>(key.y2));
}

void show_page(int32_t page) {
  screens.text_page = page;
  show_text_page(screens.text_page);
  publish_reader_place(PlaceViewer::kTextReader);
}

// Reads one key and acts on it; false for Esc.
bool take_key() {
  int key = getch();
  // The scan code must be consumed here even when it is not handled: Down arrow gives 0, then
  // 0x50, which a later read would take for the letter P.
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
  // With one page last is 0, so no step passes its test and nothing is redrawn; with five,
  // kNextPage on page 4 does nothing.
  const int32_t last = screens.text_page_count - 1;
  switch (step) {
    case kFirstPage:
      if (screens.text_page > 0) show_page(0);
      break;
    case kPreviousPage:
      if (screens.text_page > 0) show_page(screens.text_page - 1);
      break;
    case kNextPage:
      if (screens.text_page < last) show_page(screens.text_page + 1);
      break;
    case kLastPage:
      if (screens.text_page < last) show_page(last);
      break;
  }
}

int16_t open_text_viewer(uint32_t offset, uint32_t size) {
  register_reader_buttons();
  screens.viewer_mode = kTextReaderMode;
  return open_text_reader(offset, size);
}

void run_text_reader(const ItemRecord& item) {
  screens.text_page_count = paginate_text(item.offset, item.size);
  open_text_viewer(item.offset, item.size);
  publish_reader_place(PlaceViewer::kTextReader);
  show_cursor();
  // Cleared before the loop, since a value left at nonzero would end the reader at the first poll.
  screens.viewer_done = 0;
  for (;;) {
    show_cursor();
    while (!kbhit()) {
      poll_pointer();
      if (screens.viewer_done) break;
    }
    // The break above leaves only the polling loop; without this second test take_key would wait
    // for a key after the reader was closed.
    if (screens.viewer_done) break;
    if (!take_key()) break;
  }
  // Closing the window instead ends the run, which deletes the file too.
  delete_file(text_state.spill_name);
  // Opening a text does not set the page, so it goes back to 0 here. The section screen is drawn
  // first because it starts the button numbering that the page screen continues.
  screens.text_page = 0;
  draw_section_screen();
  draw_page_screen();
}
