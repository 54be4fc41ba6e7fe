// When the window holds a full-screen picture on screen.
//
// The reader shows its start-up picture while it loads the issue and its
// farewell picture while it ends, and leaves both at once: on a modern
// machine they would flash past. The window keeps such a picture visible for
// the hold time before the screen changes away from it. A photo is never
// held: the reader opens it from its pages and waits for input on it, and
// holding it would only put a black wait in front of it.
//
// So the hold is decided by where the reader is in its run, which the host
// sees from the reader's own course:
// - starting: the reader has not yet asked for input, so it is still
//   loading the issue (the start-up picture);
// - ending: the reader returns to the terminal (the farewell picture);
// and the picture is left without the reader having waited for input while
// it was on screen. A switch to the mode already on screen (the picture
// loader sets its mode again) leaves nothing and is never held.
#pragma once

class PictureHold {
 public:
  // The reader found the input empty while `mode` was on screen.
  void reader_waited(int mode);

  // The mode is switching from `from` to `to`: true when the picture on
  // screen is to be held before the switch goes ahead.
  bool switching(int from, int to);

 private:
  bool reader_started_ = false;  // the reader has asked for input in this run
  bool picture_waited_ = false;  // ... while the picture on screen was shown
};
