/*
 * Sorts SDL key presses and turns them into keyboard events with a scan code, shift state and
 * character. classify_press() decides whether a press is ignored, complete or must wait for text;
 * translate_press() then builds the event, with the typed character if one came. Both consult the
 * same helpers in the same order, named keys first, then letters, keypad and physical position, so
 * a change to one has to suit the other. No state is kept between calls.
 */
#include "host/sdl/key_mapping.h"

#include "host/common/key_table.h"

namespace {

// Set-1 make codes of the physical keys of a US keyboard, by SDL scancode
// (USB usage); 0 for keys the reader has no use for.
uint8_t physical_scan_code(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return scan_code_for_char(static_cast<char>('a' + (scancode - SDL_SCANCODE_A)));
  // SDL orders the digit row 1 to 9 and then 0, as the make codes do: 1 gives 0x02, and 0, nine
  // places on, gives 0x0B.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
    return static_cast<uint8_t>(0x02 + (scancode - SDL_SCANCODE_1));
  // The make codes run on without a gap only up to F10, so F11 and F12 have cases of their own
  // below.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
    return static_cast<uint8_t>(scan::kF1 + (scancode - SDL_SCANCODE_F1));
  switch (scancode) {
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return scan::kEnter;
    case SDL_SCANCODE_ESCAPE: return scan::kEsc;
    case SDL_SCANCODE_BACKSPACE: return scan::kBackspace;
    case SDL_SCANCODE_TAB: return scan::kTab;
    case SDL_SCANCODE_SPACE: return scan::kSpace;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: case SDL_SCANCODE_KP_DIVIDE: return 0x35;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_F11: return scan::kF11;
    case SDL_SCANCODE_F12: return scan::kF12;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_5: return 0x4C;
    // The keypad digits share the codes of the cursor block whatever Num Lock says; what tells
    // them apart is the character, which this function does not see.
    case SDL_SCANCODE_HOME: case SDL_SCANCODE_KP_7: return scan::kHome;
    case SDL_SCANCODE_UP: case SDL_SCANCODE_KP_8: return scan::kUp;
    case SDL_SCANCODE_PAGEUP: case SDL_SCANCODE_KP_9: return scan::kPageUp;
    case SDL_SCANCODE_LEFT: case SDL_SCANCODE_KP_4: return scan::kLeft;
    case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_KP_6: return scan::kRight;
    case SDL_SCANCODE_END: case SDL_SCANCODE_KP_1: return scan::kEnd;
    case SDL_SCANCODE_DOWN: case SDL_SCANCODE_KP_2: return scan::kDown;
    case SDL_SCANCODE_PAGEDOWN: case SDL_SCANCODE_KP_3: return scan::kPageDown;
    case SDL_SCANCODE_INSERT: case SDL_SCANCODE_KP_0: return scan::kInsert;
    case SDL_SCANCODE_DELETE: case SDL_SCANCODE_KP_PERIOD: return scan::kDelete;
    default: return 0;
  }
}

// Keys that type no character, by key code, with the code they give and the
// character the BIOS puts in the buffer for them (0 for an extended key).
struct NamedKey {
  uint8_t scan;
  char character;
};
// Fills *named only when it returns true. Shift, Ctrl and Alt make no difference here; of the
// modifiers only Num Lock counts, and only for the keypad.
bool named_key(SDL_Keycode key, uint16_t mod, NamedKey* named) {
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    *named = {static_cast<uint8_t>(scan::kF1 + (key - SDLK_F1)), 0};
    return true;
  }
  switch (key) {
    case SDLK_ESCAPE: *named = {scan::kEsc, 27}; return true;
    case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER:
      *named = {scan::kEnter, 13};
      return true;
    case SDLK_BACKSPACE: *named = {scan::kBackspace, 8}; return true;
    case SDLK_TAB: *named = {scan::kTab, 9}; return true;
    case SDLK_HOME: *named = {scan::kHome, 0}; return true;
    case SDLK_END: *named = {scan::kEnd, 0}; return true;
    case SDLK_PAGEUP: *named = {scan::kPageUp, 0}; return true;
    case SDLK_PAGEDOWN: *named = {scan::kPageDown, 0}; return true;
    case SDLK_UP: *named = {scan::kUp, 0}; return true;
    case SDLK_DOWN: *named = {scan::kDown, 0}; return true;
    case SDLK_LEFT: *named = {scan::kLeft, 0}; return true;
    case SDLK_RIGHT: *named = {scan::kRight, 0}; return true;
    case SDLK_INSERT: *named = {scan::kInsert, 0}; return true;
    case SDLK_DELETE: *named = {scan::kDelete, 0}; return true;
    default: break;
  }
  // The keypad's cursor block while Num Lock is off.
  if (mod & KMOD_NUM) return false;
  // Keypad 5 has no entry, so with Num Lock off it is neither a named key nor a typing one, and
  // classify_press() ignores it.
  switch (key) {
    case SDLK_KP_7: *named = {scan::kHome, 0}; return true;
    case SDLK_KP_8: *named = {scan::kUp, 0}; return true;
    case SDLK_KP_9: *named = {scan::kPageUp, 0}; return true;
    case SDLK_KP_4: *named = {scan::kLeft, 0}; return true;
    case SDLK_KP_6: *named = {scan::kRight, 0}; return true;
    case SDLK_KP_1: *named = {scan::kEnd, 0}; return true;
    case SDLK_KP_2: *named = {scan::kDown, 0}; return true;
    case SDLK_KP_3: *named = {scan::kPageDown, 0}; return true;
    case SDLK_KP_0: *named = {scan::kInsert, 0}; return true;
    case SDLK_KP_PERIOD: *named = {scan::kDelete, 0}; return true;
    default: return false;
  }
}

// These keys send no event themselves; Shift, Ctrl and Alt reach the reader as the shift state of
// other presses.
bool is_modifier_or_lock(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LALT: case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_MODE:
    case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
      return true;
    default: return false;
  }
}

// The keypad keys that type a character, with that character: the digits
// and the point only with Num Lock on.
char keypad_character(SDL_Keycode key, uint16_t mod) {
  switch (key) {
    case SDLK_KP_DIVIDE: return '/';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_PLUS: return '+';
    default: break;
  }
  // The four operators are answered above this test because they type the same character with Num
  // Lock on or off.
  if (!(mod & KMOD_NUM)) return 0;
  if (key == SDLK_KP_PERIOD) return '.';
  // SDL numbers keypad 0 after keypad 9, so it cannot join the range below, where keypad 7 gives
  // '1' + 6 = '7'.
  if (key == SDLK_KP_0) return '0';
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<char>('1' + (key - SDLK_KP_1));
  return 0;
}

bool printable(int c) { return c >= ' ' && c < 127; }

// The letter of a letter key: the layout's, or on a layout whose letters are
// not Latin, the US letter at the key's position. 0 for other keys.
char letter_of(SDL_Keycode key, SDL_Scancode scancode) {
  if (key >= 'a' && key <= 'z') return static_cast<char>(key);
  // The lower bound of 128 keeps ASCII punctuation that a layout puts on a letter position from
  // turning into a letter. A Cyrillic key such as U+0444 at the position of A passes and gives
  // 'a'.
  if (key >= 128 && key < SDLK_SCANCODE_MASK && scancode >= SDL_SCANCODE_A &&
      scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  return 0;
}

// KMOD_MODE is not tested, so a press with that flag alone still waits for its text.
bool ctrl_or_alt(uint16_t mod) { return mod & (KMOD_CTRL | KMOD_ALT); }

}  // namespace

// Shift keeps its left and right sides apart, while either Ctrl or either Alt sets the one bit.
// Caps Lock and Num Lock are left out.
uint8_t shift_state_of(uint16_t mod) {
  uint8_t state = 0;
  if (mod & KMOD_LSHIFT) state |= kShiftLeft;
  if (mod & KMOD_RSHIFT) state |= kShiftRight;
  if (mod & KMOD_CTRL) state |= kShiftCtrl;
  if (mod & KMOD_ALT) state |= kShiftAlt;
  return state;
}

WindowKey window_key(SDL_Keycode key, uint16_t mod) {
  if (key == SDLK_F11) return WindowKey::kToggleFullScreen;
  if (key == SDLK_F12) return WindowKey::kScreenshot;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (mod & KMOD_ALT))
    return WindowKey::kToggleFullScreen;
  // Shift is not looked at, so Ctrl+Shift+C copies too, but Ctrl+Alt+C is left to the reader.
  if (key == SDLK_c && (mod & KMOD_CTRL) && !(mod & KMOD_ALT)) return WindowKey::kCopyText;
  return WindowKey::kNone;
}

PressKind classify_press(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod) {
  if (is_modifier_or_lock(key)) return PressKind::kIgnored;
  NamedKey named;
  if (named_key(key, mod, &named)) return PressKind::kImmediate;
  // Key codes below SDLK_SCANCODE_MASK are characters of the layout; those above it name a key
  // without one, and among them only the keypad can type.
  const bool types =
      key < SDLK_SCANCODE_MASK ? key >= ' ' && key != 127 : keypad_character(key, mod) != 0;
  if (!types) return PressKind::kIgnored;
  if (!ctrl_or_alt(mod)) return PressKind::kText;
  // With Ctrl or Alt no text is awaited, so the press must yield a scan code now, from its letter
  // or its position, or it is of no use.
  return letter_of(key, scancode) || physical_scan_code(scancode) ? PressKind::kImmediate
                                                                  : PressKind::kIgnored;
}

bool translate_press(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod, char typed,
                     KeyEvent* event) {
  const uint8_t shift_state = shift_state_of(mod);
  NamedKey named;
  if (named_key(key, mod, &named)) {
    *event = key_press(named.scan, shift_state, named.character);
    return true;
  }
  const char letter = letter_of(key, scancode);
  const char keypad = keypad_character(key, mod);
  if (ctrl_or_alt(mod)) {
    // The code follows the letter, not the position: on a French layout the A key sits where a US
    // keyboard has Q, and Ctrl or Alt with it still gives the scan code of A.
    if (letter) {
      *event = key_press(scan_code_for_char(letter), shift_state, letter);
      return true;
    }
    const uint8_t scan = physical_scan_code(scancode);
    // Without a letter the position is all there is to go by. A key code outside printable ASCII,
    // a keypad key's for instance, passes 0 as its character.
    if (!scan) return false;
    *event = key_press(scan, shift_state, printable(key) ? static_cast<char>(key) : 0);
    return true;
  }
  if (!typed) {
    // No text came with the key: what a US layout types with it.
    if (letter) {
      // Shift and Caps Lock cancel each other: either alone gives 'A', both together give 'a'.
      const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
      typed = static_cast<char>(upper ? letter - 'a' + 'A' : letter);
    } else if (keypad) {
      typed = keypad;
    } else if (printable(key)) {
      *event = key_press(physical_scan_code(scancode), shift_state, static_cast<char>(key));
      // *event has been written by now even if the answer is false, so callers must go by the
      // return value.
      return event->ascii != 0;
    }
  }
  // Also ends presses for which no fallback was found: a key for é without its text leaves typed
  // at 0.
  if (!printable(static_cast<unsigned char>(typed))) return false;
  KeyEvent e;
  e.shift_state = shift_state;
  e.ascii = static_cast<uint8_t>(typed);
  // The keypad keeps its own codes, as on a PC; other keys take the US key
  // that types the same character.
  const uint8_t us = scan_code_for_char(typed);
  // Keypad 7 with Num Lock on types '7' but keeps scan::kHome, not the digit row's code. The z of
  // a German layout sits at the US Y position and gets the code of Z.
  e.scan_code = keypad || !us ? physical_scan_code(scancode) : us;
  *event = e;
  return true;
}
