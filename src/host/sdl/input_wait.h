// How long a reader that found no input waits for an event before it looks
// again.
//
// Any event ends a wait at once, so the timeout decides only how often a
// reader left alone wakes up for nothing, and each wake-up costs system
// calls on the display connection and a round of the reader's loop. Right
// after activity (an event, drawing) the waits are short: the reader's
// polling loops read the mouse only every so many rounds, and drawing goes
// on between polls. Once nothing has happened for a while they double with
// every wait up to a limit, so an idle reader wakes a couple of times a
// second.
#pragma once

#include <cstdint>

class InputWait {
 public:
  static constexpr int kShortestMs = 1;
  static constexpr int kLongestMs = 500;
  // How long after activity the waits stay short.
  static constexpr uint64_t kBusyMs = 500;

  void activity(uint64_t now_ms);

  // The timeout of the wait about to begin.
  int next_timeout_ms(uint64_t now_ms);

 private:
  uint64_t last_activity_ms_ = 0;
  int growing_ms_ = kShortestMs;
};
