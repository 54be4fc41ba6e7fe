/*
 * Idle waits double from 1 ms through 2 and 4 to 256, then stay at 500 until activity.
 */
#include "host/sdl/input_wait.h"

#include <algorithm>

void InputWait::activity(uint64_t now_ms) {
  last_activity_ms_ = now_ms;
  growing_ms_ = kShortestMs;
}

int InputWait::next_timeout_ms(uint64_t now_ms) {
  if (now_ms - last_activity_ms_ < kBusyMs) return kShortestMs;
  const int timeout = growing_ms_;
  growing_ms_ = std::min(growing_ms_ * 2, kLongestMs);
  return timeout;
}
