// Real keys to the keyboard events a PC keyboard interrupt would see: the
// set-1 make code of the key, the shift state, and the character (or the
// code after the 0 of an extended key) that the BIOS puts in the buffer.
//
// Letters, digits and punctuation follow the keyboard layout: the character
// is the one the layout typed (SDL's text input), so Shift, Caps Lock and
// AltGr work as the user expects. Their scan code is that of the US key
// with the same meaning, so Ctrl-C and Alt-letter are recognised on any
// layout; keys of other layouts with no US counterpart keep the code of
// their physical position. With Ctrl or Alt held no text is typed: Alt and
// a letter gives 0 and the letter's US scan code, Ctrl and a letter its
// control code. Keys that type nothing (Esc, Enter, the cursor block,
// F-keys) are recognised by their key code.
//
// Pure functions of SDL's key data, so the mapping is tested without a
// window.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

#include "platform/keyboard.h"

// Keys the window keeps for itself; they never reach the reader. Ctrl+C
// (which the reader's keyboard guard would swallow) copies the screen's
// text.
enum class WindowKey { kNone, kToggleFullScreen, kScreenshot, kCopyText };
WindowKey window_key(SDL_Keycode key, uint16_t mod);

// What a press needs before it can be delivered.
enum class PressKind {
  kIgnored,    // gives the reader nothing (modifiers, locks, unknown keys)
  kImmediate,  // complete as it is
  kText,       // waits for the character the layout types with it
};
PressKind classify_press(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod);

// The press as the keyboard interrupt sees it. `typed` is the character the
// layout typed with it, 0 when none came. False when the press gives the
// reader nothing (a character outside ASCII, for one).
bool translate_press(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod, char typed,
                     KeyEvent* event);

// The BIOS shift-state bits of SDL modifiers.
uint8_t shift_state_of(uint16_t mod);
