// The one seam between the emulated machine and the real world. The platform
// calls these; a host (an SDL2 window, or headless) implements them. Hosts
// feed input in through keyboard_interrupt and mouse_driver_* and read video
// memory and the mouse driver's state to present frames.
//
// The run may end inside any of these calls except shutdown: a host that
// handles its events there (a window closed, a script's quit) ends the run
// through exit_program, which never returns to the caller. video_changed
// too, since a window handles its events when it presents from there: the
// platform calls it with its own state whole, and a host keeps nothing
// half-done across a call.
#pragma once

#include <cstdint>

class Host {
 public:
  virtual ~Host() = default;

  // Video memory, registers or mode changed; cheap, called often. A window
  // may present here when a frame is due, so busy drawing stays visible.
  virtual void video_changed() = 0;

  // The mode is switching from `from` to `to`, called before video memory is
  // cleared. A window opens at the first graphics mode and closes at -1.
  virtual void mode_switching(int from, int to) = 0;

  // Moves waiting real-world input into the key buffer and the mouse driver.
  virtual void pump_input() = 0;

  // The reader found no input waiting (a key test said no, or a key read
  // would block). A window presents and sleeps briefly; a script moves on.
  virtual void input_empty() = 0;

  // Milliseconds since the epoch on the reader's clock.
  virtual int64_t clock_ms() = 0;

  // The run is ending with this status; `messages` is what it printed last.
  virtual void shutdown(int status, const char* messages) = 0;
};

// The host the run talks to; until one is set, a stand-in with no screen
// and no input that ends the run when the reader waits for input. Kept by
// the run-time services, which end the run through it.
Host& host();
void set_host(Host* host);
