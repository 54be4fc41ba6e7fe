#include "host/common/page_keys.h"

#include "host/common/key_table.h"

KeyEvent as_page_turn(const KeyEvent& press) {
  if (press.shift_state & (kShiftCtrl | kShiftAlt)) return press;
  const bool shift = press.shift_state & (kShiftLeft | kShiftRight);
  const bool extended = press.ascii == 0;
  if ((extended && press.key_scan == scan::kDown) || (press.ascii == ' ' && !shift))
    return key_press(scan::kPageDown, press.shift_state, 0);
  if ((extended && press.key_scan == scan::kUp) || (press.ascii == ' ' && shift))
    return key_press(scan::kPageUp, press.shift_state, 0);
  return press;
}

KeyEvent page_turn_press(bool forward) {
  return key_press(forward ? scan::kPageDown : scan::kPageUp, 0, 0);
}
