/*
 * Reads keys, turns them into KeyCommand values and carries these out. The decoders look only at
 * the code, while run_key_command compares the index with the counts in issue_header,
 * section_table and screens before acting. The issue's records and a first section must therefore
 * be loaded before main_loop starts, as reader_main does through load_issue.
 */
#include "shell/main_loop.h"

#include "container/issue_data.h"
#include "container/section_loader.h"
#include "fonts/font_files.h"
#include "pictures/display.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "screens/activation.h"
#include "screens/buttons.h"
#include "screens/page_screen.h"
#include "screens/section_screen.h"
#include "shell/keyboard_guard.h"
#include "shell/pick_by_clock.h"

namespace {

constexpr int kKeyEsc = 27;

// Scan codes of the letters A..P on a US keyboard, in letter order.
constexpr uint8_t kAltScanCodes[kMaxItems] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23,  // A..H
    0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19,  // I..P
};

}  // namespace

// The index is the distance from the start of the range: '4' gives section 4, and both 'C' and 'c'
// give page 2.
KeyCommand decode_key(int code) {
  if (code == kKeyEsc) return {KeyCommand::kQuit, 0};
  if (code >= '0' && code <= '6') return {KeyCommand::kSection, static_cast<int16_t>(code - '0')};
  if (code >= 'A' && code <= 'P') return {KeyCommand::kPage, static_cast<int16_t>(code - 'A')};
  if (code >= 'a' && code <= 'p') return {KeyCommand::kPage, static_cast<int16_t>(code - 'a')};
  return {};
}

KeyCommand decode_extended_key(int scan_code) {
  // The position in the table is the button index: 0x2E is the third entry and gives 2.
  for (int16_t n = 0; n < kMaxItems; ++n)
    if (kAltScanCodes[n] == scan_code) return {KeyCommand::kItemButton, n};
  return {};
}

void run_key_command(const KeyCommand& command) {
  const int16_t n = command.index;
  switch (command.action) {
    case KeyCommand::kItemButton:
      // The letter's index is not itself a button number; item_button_number translates it, and
      // only entries below item_button_count are read.
      if (n < screens.item_button_count) activate_button(screens.item_button_number[n]);
      break;
    // shutdown does not return, so control cannot run on into the section case.
    case KeyCommand::kQuit: shutdown();
    case KeyCommand::kSection:
      if (n < issue_header.section_count) {
        load_section(n);
        draw_section_screen();
        draw_page_screen();
      }
      break;
    case KeyCommand::kPage:
      if (n < section_table.sections[current_section].page_count) select_page(n);
      break;
    case KeyCommand::kIgnore: break;
  }
}

void main_loop() {
  for (;;) {
    while (!kbhit()) poll_pointer();
    const int code = getch();
    // A code of 0 announces an extended key, and only then is a second code read; an ordinary key
    // takes one read.
    run_key_command(code == 0 ? decode_extended_key(getch()) : decode_key(code));
  }
}

void shutdown() {
  remove_fonts();
  const int16_t count = issue_header.farewell_picture_count;
  // pick_by_clock divides by the count, so 0 must not reach it.
  if (count != 0) {
    const int16_t n = pick_by_clock(count);
    show_photo(issue_header.farewell_picture_offset[n], issue_header.farewell_picture_size[n]);
  }
  set_video_mode(kModeStartup);
  // reader_main also registers this as an exit routine. Restoring leaves the saved value
  // unchanged, so a second call sets the same vector again.
  restore_keyboard_vector();
  exit_program(kExitDone);
}
