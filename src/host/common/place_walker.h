// Takes the reader to a place by the keys it reads, one at a time, as a
// person would type them: out of a viewer (Esc, or any key for a photo),
// the section's digit, the page's letter, Alt and the item's letter, then
// Home, End, Page Down and Page Up to the text page. Each key goes once
// the one before has been read and the reader has settled (it found its
// input empty twice with nothing drawn in between), and only after the
// reader has shown its first screen, past the start-up pictures. A key
// that changes nothing ends the walk where it stands: a place beyond the
// keys' reach (a page after P), or an item that opens nothing.
//
// Keys a host's own controls press (the web page's) go the same way: once
// the reader has settled, read every pointer change before them and taken
// the key before, so a press never overtakes a click still on its way.
//
// It also tells hosts when the reader has settled somewhere new: settled()
// counts the settlings with another place or another text on screen.
#pragma once

#include <cstdint>

#include "host/common/places.h"
#include "platform/keyboard.h"

class PlaceWalker {
 public:
  void go_to(const Place& place);
  void stop() { walking_ = false; }
  // Presses and releases the key when the reader has settled; a walk stops.
  // False when keys enough wait already.
  bool press(const KeyEvent& key);
  bool walking() const { return walking_; }

  // The reader found its input empty. True while a walk goes on: the caller
  // then gives the reader no input of its own.
  bool input_empty();

  uint64_t settled() const { return settled_; }

 private:
  bool settled_now();
  void deliver(const KeyEvent& key);
  // The next key towards the target, or false when there is none: reached,
  // or out of the keys' reach.
  bool next_key(const ReaderPlace& at, struct KeyEvent* key) const;

  static constexpr int kPressesWaiting = 8;
  KeyEvent presses_[kPressesWaiting];
  int press_count_ = 0;
  Place target_;
  bool walking_ = false;
  bool awaiting_ = false;     // a key is on its way
  uint64_t key_target_ = 0;   // keys_consumed() once it has been read
  uint64_t last_video_ = ~0ull;
  Place before_key_;          // where the reader stood when the key went
  PlaceViewer before_viewer_ = PlaceViewer::kPages;
  uint64_t settled_ = 0;
  uint64_t settled_place_ = ~0ull, settled_text_ = ~0ull;
};

// The one walker of the run, which every host consults.
PlaceWalker& place_walker();
