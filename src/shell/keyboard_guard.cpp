#include "shell/keyboard_guard.h"

namespace {

constexpr uint8_t kScanDelete = 0x53;
constexpr uint8_t kScanC = 0x2E;

}  // namespace

ShellState shell;

void keyboard_guard(const KeyEvent& event) {
  // Only presses are tested; the releases of Del and C always pass.
  const bool ctrl = event.shift_state & kShiftCtrl, alt = event.shift_state & kShiftAlt;
  if (event.scan_code == kScanDelete && ctrl && alt) return;
  if (event.scan_code == kScanC && ctrl) return;
  (saved_keyboard_vector ? saved_keyboard_vector : bios_keyboard_handler)(event);
}

void restore_keyboard_vector() { set_keyboard_vector(saved_keyboard_vector); }
