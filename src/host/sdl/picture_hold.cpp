/*
 * Two flags, set as the reader waits for input, decide whether a mode switch cuts a picture short.
 */
#include "host/sdl/picture_hold.h"

#include "platform/video.h"

void PictureHold::reader_waited(int mode) {
  reader_started_ = true;
  if (mode == kMode320x200) picture_waited_ = true;
}

bool PictureHold::switching(int from, int to) {
  if (from == to) return false;
  const bool left_at_once = from == kMode320x200 && !picture_waited_;
  const bool starting_or_ending = !reader_started_ || to == kModeStartup;
  // Cleared only after left_at_once has read it, so the next picture starts unwaited.
  if (to == kMode320x200) picture_waited_ = false;
  return left_at_once && starting_or_ending;
}
