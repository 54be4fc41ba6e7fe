/*
 * Queues key events in a ring and hands them out as character codes, waiting through the host when
 * there are none. The host's events pass through a replaceable handler, whose default fills the
 * ring at the tail while getch empties it at the head. A key without a character takes two reads,
 * 0 and then its scan code, and pending_scan holds the second between them.
 */
#include "platform/keyboard.h"

#include "platform/host.h"
#include "platform/machine.h"

namespace {

constexpr int kSlots = KeyBuffer::kSlots;
constexpr KeyBuffer& keys = machine.keyboard;

int pop_code() {
  if (keys.pending_scan >= 0) {
    int scan = keys.pending_scan;
    keys.pending_scan = -1;
    // A two-part key counts here, once its scan code is taken, not when its 0 is read.
    ++keys.consumed;
    return scan;
  }
  uint8_t ascii = keys.ascii[keys.head], scan = keys.scan[keys.head];
  keys.head = (keys.head + 1) % kSlots;
  if (ascii == 0) {
    keys.pending_scan = scan;
    return 0;
  }
  ++keys.consumed;
  return ascii;
}

}  // namespace

KeyboardVector get_keyboard_vector() { return keys.vector; }

void set_keyboard_vector(KeyboardVector handler) {
  keys.vector = handler ? handler : bios_keyboard_handler;
}

void bios_keyboard_handler(const KeyEvent& event) {
  if (event.scan_code & kScanRelease) return;
  // One slot stays empty, because head equal to tail means an empty ring; it holds at most kSlots
  // - 1 keys.
  int next = (keys.tail + 1) % kSlots;
  if (next == keys.head) return;  // full: the key is dropped
  keys.ascii[keys.tail] = event.ascii;
  keys.scan[keys.tail] = event.ascii ? event.scan_code : event.key_scan;
  keys.tail = next;
}

void keyboard_interrupt(const KeyEvent& event) { keys.vector(event); }

bool kbhit() {
  if (keys.pending_scan >= 0) return true;
  host().pump_input();
  if (!keys.empty()) return true;
  host().input_empty();
  return false;
}

int getch() {
  if (keys.pending_scan >= 0) return pop_code();
  host().pump_input();
  if (keys.empty()) {
    // Cleared on every way out, a run ended from inside the wait included.
    struct Waiting {
      Waiting() { keys.read_waiting = true; }
      ~Waiting() { keys.read_waiting = false; }
    } waiting;
    while (keys.empty()) {
      host().input_empty();
      host().pump_input();
    }
  }
  return pop_code();
}

bool key_read_waiting() { return keys.read_waiting; }

uint64_t keys_consumed() { return keys.consumed; }

uint64_t keys_waiting() {
  // Adding kSlots keeps the difference from going negative after a wrap: head at kSlots - 2 and
  // tail at 2 give 4. A half-read key has left the ring, so it is added back.
  return static_cast<uint64_t>((keys.tail - keys.head + kSlots) % kSlots) +
         (keys.pending_scan >= 0 ? 1 : 0);
}
