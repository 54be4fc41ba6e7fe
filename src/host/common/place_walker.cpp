#include "host/common/place_walker.h"

#include <algorithm>
#include <string>

#include "host/common/key_table.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"

namespace {

constexpr int kLetterKeys = 16;  // A..P

KeyEvent named_key(const std::string& name) {
  KeyEvent key;
  std::string error;
  parse_key_name(name, &key, &error);
  return key;
}

// Where the reader stands, for telling whether a key changed it.
struct Standing {
  Place place;
  PlaceViewer viewer = PlaceViewer::kPages;
  bool operator==(const Standing&) const = default;
};
Standing standing(const ReaderPlace& at) { return {place_of(at), at.viewer}; }

}  // namespace

void PlaceWalker::go_to(const Place& place) {
  target_ = place;
  walking_ = true;
  awaiting_ = false;
}

bool PlaceWalker::press(const KeyEvent& key) {
  walking_ = false;
  if (press_count_ == kPressesWaiting) return false;
  presses_[press_count_++] = key;
  return true;
}

void PlaceWalker::deliver(const KeyEvent& key) {
  keyboard_interrupt(key);
  keyboard_interrupt(key_release(key));
  awaiting_ = true;
  key_target_ = keys_consumed() + keys_waiting();
}

bool PlaceWalker::settled_now() {
  const bool undisturbed = video.generation == last_video_;
  last_video_ = video.generation;
  const bool pointer_read = !mouse_driver.installed || mouse_driver.events_seen >= mouse_driver.events_posted;
  if (!undisturbed || !pointer_read || (awaiting_ && keys_consumed() < key_target_)) return false;
  if (reader_place.generation != settled_place_ || text_layer.generation != settled_text_) {
    settled_place_ = reader_place.generation;
    settled_text_ = text_layer.generation;
    ++settled_;
  }
  return true;
}

bool PlaceWalker::next_key(const ReaderPlace& at, KeyEvent* key) const {
  const Place here = place_of(at);
  const Place& to = target_;
  if (at.viewer != PlaceViewer::kPages) {
    const bool there = here.section == to.section && (to.page < 0 || here.page == to.page) &&
                       to.item == here.item;
    if (!there) {
      // Esc leaves the text reader; a photo is left by any key, and Page
      // Down would do nothing should the photo have gone meanwhile.
      *key = named_key(at.viewer == PlaceViewer::kTextReader ? "esc" : "pgdn");
      return true;
    }
    if (at.viewer == PlaceViewer::kPhoto) return false;
    const int last = std::max(at.text_page_count - 1, 0);
    const int want = std::min(to.text_page, last), now = at.text_page;
    if (want == now) return false;
    // From where it stands, or from the first or the last page.
    const int by_steps = std::abs(want - now), by_home = 1 + want, by_end = 1 + last - want;
    if (by_home < by_steps && by_home <= by_end) *key = named_key("home");
    else if (by_end < by_steps) *key = named_key("end");
    else *key = named_key(want > now ? "pgdn" : "pgup");
    return true;
  }
  if (here.section != to.section) {
    if (to.section >= at.section_count) return false;
    *key = named_key(std::string(1, static_cast<char>('0' + to.section)));
    return true;
  }
  if (to.page >= 0 && here.page != to.page) {
    if (to.page >= kLetterKeys || to.page >= at.page_count[to.section]) return false;
    *key = named_key(std::string(1, static_cast<char>('a' + to.page)));
    return true;
  }
  if (to.item >= 0) {
    *key = named_key(std::string("alt+") + static_cast<char>('a' + to.item));
    return true;
  }
  return false;
}

bool PlaceWalker::input_empty() {
  const bool settled = settled_now();
  if (press_count_ > 0) {
    if (!settled) return true;
    awaiting_ = false;
    deliver(presses_[0]);
    std::copy(presses_ + 1, presses_ + press_count_, presses_);
    --press_count_;
    return true;
  }
  if (!walking_) return false;
  if (!settled || !reader_place.shown) return true;
  const Standing now = standing(reader_place);
  if (awaiting_) {
    awaiting_ = false;
    // The key changed nothing: the place lies beyond the keys.
    if (now == Standing{before_key_, before_viewer_}) {
      walking_ = false;
      return false;
    }
  }
  KeyEvent key;
  if (!next_key(reader_place, &key)) {
    walking_ = false;
    return false;
  }
  before_key_ = now.place;
  before_viewer_ = now.viewer;
  deliver(key);
  return true;
}

PlaceWalker& place_walker() {
  static PlaceWalker walker;
  return walker;
}
