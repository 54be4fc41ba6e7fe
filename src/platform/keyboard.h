// The keyboard as a DOS program sees it: keyboard events pass through the
// keyboard vector (whose default handler fills a 15-key buffer), and the
// reader tests and reads the buffer with kbhit and getch.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// Bits of the BIOS shift state.
constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kShiftCtrl = 0x04;
constexpr uint8_t kShiftAlt = 0x08;

constexpr uint8_t kScanRelease = 0x80;  // set in scan_code for a key release

// One press or release of a physical key, as the keyboard interrupt sees it.
struct KeyEvent {
  uint8_t scan_code = 0;    // set-1 make code of the key; | kScanRelease on release
  uint8_t shift_state = 0;  // modifiers held, kShift* bits
  uint8_t ascii = 0;        // character the press produces, 0 for an extended key
  uint8_t key_scan = 0;     // scan code that follows a 0 for an extended key
};

KeyboardVector get_keyboard_vector();
void set_keyboard_vector(KeyboardVector handler);

// The handler installed at start: a press puts (ascii) or (0, key_scan) into
// the buffer, which holds 15 keys; further keys are dropped. Releases are
// ignored.
void bios_keyboard_handler(const KeyEvent& event);

// Where the hosts deliver every key event: through the current vector.
void keyboard_interrupt(const KeyEvent& event);

// True when a key is waiting. Lets the host pump input first; when nothing
// is waiting, tells the host the reader found the input empty.
bool kbhit();

// Reads one code of the next key, waiting for it: the character, or 0 and
// then the scan code for an extended key.
int getch();

// True while getch waits for a key: until one comes the reader reads
// nothing else, the mouse included.
bool key_read_waiting();

// For the script pacing: how many keys have been fully read so far, and how
// many are waiting (a half-read extended key included).
uint64_t keys_consumed();
uint64_t keys_waiting();
