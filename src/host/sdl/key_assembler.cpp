/*
 * Turns key-down, text and key-up calls into delivered KeyEvents, holding at most one press in the
 * pending_ fields. A press that types text is parked until text() brings its character;
 * key_down(), key_up() and tick() flush it through send_pending(0), so a later key cannot overtake
 * it. The event actually sent is remembered by scancode, and key_up() builds the release from it.
 */
#include "host/sdl/key_assembler.h"

#include "host/common/key_table.h"
#include "host/common/page_keys.h"
#include "host/sdl/key_mapping.h"

void KeyAssembler::press(SDL_Scancode scancode, const KeyEvent& typed) {
  const KeyEvent event = as_page_turn(typed);
  // A scancode outside the arrays is still delivered but not remembered, so key_up() sends no
  // release for it.
  if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_NUM_SCANCODES) {
    down_[scancode] = true;
    down_event_[scancode] = event;
  }
  deliver_(event);
}

void KeyAssembler::send_pending(char typed) {
  pending_ = false;
  KeyEvent event;
  if (translate_press(pending_key_, pending_scancode_, pending_mod_, typed, &event))
    press(pending_scancode_, event);
}

void KeyAssembler::key_down(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod,
                            uint64_t now_ms) {
  if (pending_) send_pending(0);
  switch (classify_press(key, scancode, mod)) {
    case PressKind::kIgnored: return;
    case PressKind::kImmediate: {
      KeyEvent event;
      if (translate_press(key, scancode, mod, 0, &event)) press(scancode, event);
      return;
    }
    case PressKind::kText:
      pending_ = true;
      pending_key_ = key;
      pending_scancode_ = scancode;
      pending_mod_ = mod;
      pending_since_ms_ = now_ms;
      return;
  }
}

void KeyAssembler::key_up(SDL_Scancode scancode) {
  // A quick tap can end before its text arrives. Flushing first sets down_, without which the
  // check below would swallow the release.
  if (pending_) send_pending(0);
  if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES || !down_[scancode]) return;
  down_[scancode] = false;
  deliver_(key_release(down_event_[scancode]));
}

void KeyAssembler::text(const char* utf8) {
  if (!pending_ || !*utf8) return;
  // Only the first character is the key's. One outside ASCII has no code
  // for the reader; the press is then dropped as a whole.
  pending_ = false;
  KeyEvent event;
  if (static_cast<unsigned char>(*utf8) < 0x80 &&
      translate_press(pending_key_, pending_scancode_, pending_mod_, *utf8, &event))
    press(pending_scancode_, event);
}

void KeyAssembler::tick(uint64_t now_ms) {
  if (pending_ && now_ms - pending_since_ms_ >= kTextWaitMs) send_pending(0);
}
