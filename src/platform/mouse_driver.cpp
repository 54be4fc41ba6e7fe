/*
 * Keeps an emulated mouse's state between a host that feeds it and a reader that polls it. Motion
 * overwrites the position, while button changes also enter a ring, so a read takes the oldest
 * queued change first and the live state once the ring is empty. The posted and seen counters run
 * alongside, showing how far the reads have caught up with the host's events.
 */
#include "platform/mouse_driver.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/video.h"

namespace {

// The driver's own cursor until the reader sets one: a plain arrow with its
// tip at the hot spot (0, 0).
constexpr uint16_t kDefaultScreenMask[16] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F};
constexpr uint16_t kDefaultCursorMask[16] = {
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

constexpr int kQueueSize = MouseDriverState::kQueueSize;
constexpr auto& queue = mouse_driver.queue;
constexpr int& queue_head = mouse_driver.queue_head;
constexpr int& queue_count = mouse_driver.queue_count;

void clamp_position() {
  mouse_driver.x = std::clamp(mouse_driver.x, mouse_driver.min_x, mouse_driver.max_x);
  mouse_driver.y = std::clamp(mouse_driver.y, mouse_driver.min_y, mouse_driver.max_y);
}

// The bounds are signed, so 0xFFF0 means -16, and may come in either order: 300, 100 becomes
// 100..300. The swap matters because std::clamp needs its low bound no greater than its high one.
void set_range(int& lo, int& hi, uint16_t a, uint16_t b) {
  int from = static_cast<int16_t>(a), to = static_cast<int16_t>(b);
  if (from > to) std::swap(from, to);
  lo = from, hi = to;
  clamp_position();
}

// Discarded changes count as seen, or the reads would appear to lag behind events that can no
// longer be reported.
void drop_queue() {
  queue_head = queue_count = 0;
  mouse_driver.events_seen = mouse_driver.events_posted;
}

}  // namespace

void mouse_driver_defaults() {
  // The start-up mode has no size, so the ranges become 0..639 and 0..199.
  int width = video.width ? video.width : 640, height = video.height ? video.height : 200;
  mouse_driver.min_x = 0, mouse_driver.max_x = width - 1;
  mouse_driver.min_y = 0, mouse_driver.max_y = height - 1;
  std::memcpy(mouse_driver.screen_mask, kDefaultScreenMask, sizeof kDefaultScreenMask);
  std::memcpy(mouse_driver.cursor_mask, kDefaultCursorMask, sizeof kDefaultCursorMask);
  mouse_driver.hot_x = mouse_driver.hot_y = 0;
  clamp_position();
}

void mouse_interrupt(MouseRegisters& regs) {
  if (!mouse_driver.installed) return;
  switch (regs.ax) {
    case kMouseReset:
      mouse_driver.visible = false;
      mouse_driver_defaults();
      drop_queue();
      regs.ax = 0xFFFF;
      regs.bx = 3;
      break;
    case kMouseShow: mouse_driver.visible = true; break;
    case kMouseHide: mouse_driver.visible = false; break;
    case kMouseRead:
      ++mouse_driver.reads;
      if (queue_count > 0) {
        const ButtonChange& change = queue[queue_head];
        queue_head = (queue_head + 1) % kQueueSize;
        --queue_count;
        regs.bx = static_cast<uint16_t>(change.buttons);
        regs.cx = static_cast<uint16_t>(change.x);
        regs.dx = static_cast<uint16_t>(change.y);
        // Only events up to this change are reported: with sequence 5 and 7 events posted, the two
        // later motions stay unseen until a read finds the queue empty. The max keeps the counter
        // from going back.
        mouse_driver.events_seen = std::max(mouse_driver.events_seen, change.sequence);
      } else {
        regs.bx = static_cast<uint16_t>(mouse_driver.buttons);
        regs.cx = static_cast<uint16_t>(mouse_driver.x);
        regs.dx = static_cast<uint16_t>(mouse_driver.y);
        mouse_driver.events_seen = mouse_driver.events_posted;
      }
      break;
    case kMouseXRange: set_range(mouse_driver.min_x, mouse_driver.max_x, regs.cx, regs.dx); break;
    case kMouseYRange: set_range(mouse_driver.min_y, mouse_driver.max_y, regs.cx, regs.dx); break;
    case kMouseShape:
      mouse_driver.hot_x = static_cast<int16_t>(regs.bx);
      mouse_driver.hot_y = static_cast<int16_t>(regs.cx);
      // es_dx must point to 32 words, the screen mask before the cursor mask; when null, only the
      // hot spot changes.
      if (regs.es_dx) {
        std::memcpy(mouse_driver.screen_mask, regs.es_dx, sizeof mouse_driver.screen_mask);
        std::memcpy(mouse_driver.cursor_mask, regs.es_dx + 16, sizeof mouse_driver.cursor_mask);
      }
      break;
    default: break;
  }
}

void mouse_driver_install(bool present) {
  mouse_driver.installed = present;
  mouse_driver_defaults();
}

void mouse_driver_motion(int x, int y) {
  mouse_driver.x = x, mouse_driver.y = y;
  clamp_position();
  ++mouse_driver.events_posted;
}

void mouse_driver_buttons(int buttons) {
  // An unchanged state is neither counted nor queued.
  if (buttons == mouse_driver.buttons) return;
  mouse_driver.buttons = buttons;
  uint64_t sequence = ++mouse_driver.events_posted;
  if (queue_count == kQueueSize) {
    mouse_driver.events_seen = std::max(mouse_driver.events_seen, sequence);
    return;  // a full queue drops the change; the state is still current
  }
  // The write slot wraps: head 60 with 10 queued gives slot 6.
  queue[(queue_head + queue_count) % kQueueSize] = {buttons, mouse_driver.x, mouse_driver.y,
                                                    sequence};
  ++queue_count;
}
