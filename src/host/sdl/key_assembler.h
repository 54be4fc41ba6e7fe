// Pairs SDL's key presses with the text the layout types for them and hands
// complete keyboard events on, in the order the keys were pressed.
//
// SDL reports a press and the character it typed as two events: the key
// first, the text right after it, or a little later when an input method
// sits in between. A press that types a character is therefore held until
// its text arrives; the next key event, or a short time without the text,
// sends it on with the character a US layout would give. Text that finds no
// press waiting belongs to one that has gone on already (Alt-a, whose text
// X11 still reports as "a", or text an input method sent late) and is
// dropped, so no key arrives twice. A release goes on only for a press that
// went on. Presses go on through as_page_turn (page_keys.h), and their
// releases with them.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <functional>

#include "platform/keyboard.h"

class KeyAssembler {
 public:
  // How long a press waits for its text.
  static constexpr uint64_t kTextWaitMs = 100;

  using Deliver = std::function<void(const KeyEvent&)>;
  explicit KeyAssembler(Deliver deliver) : deliver_(std::move(deliver)) {}

  void key_down(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod, uint64_t now_ms);
  void key_up(SDL_Scancode scancode);
  void text(const char* utf8);
  // Sends on a press whose text is overdue.
  void tick(uint64_t now_ms);

  // A press is waiting for its text.
  bool holding() const { return pending_; }

 private:
  void send_pending(char typed);
  void press(SDL_Scancode scancode, const KeyEvent& event);

  Deliver deliver_;
  bool pending_ = false;
  SDL_Keycode pending_key_ = 0;
  SDL_Scancode pending_scancode_ = SDL_SCANCODE_UNKNOWN;
  uint16_t pending_mod_ = 0;
  uint64_t pending_since_ms_ = 0;
  // The press each held key sent, for its release.
  bool down_[SDL_NUM_SCANCODES] = {};
  KeyEvent down_event_[SDL_NUM_SCANCODES] = {};
};
