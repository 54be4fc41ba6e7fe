// How keys of a US keyboard reach the reader: set-1 scan codes and the DOS
// codes a press produces. Shared by the window and the script player.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

// Scan codes of keys that produce no character.
namespace scan {
constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C, kSpace = 0x39;
constexpr uint8_t kF1 = 0x3B, kF10 = 0x44, kF11 = 0x57, kF12 = 0x58;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPageUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
constexpr uint8_t kEnd = 0x4F, kDown = 0x50, kPageDown = 0x51, kInsert = 0x52, kDelete = 0x53;
}  // namespace scan

// Scan code of the US key that types c (either case for letters), 0 if none.
uint8_t scan_code_for_char(char c);

// The press of the key with this scan code while `shift_state` is held, for
// a key whose unmodified character (as the layout gives it) is `character`
// (0 for keys without one). Alt with a letter gives 0 and the letter's US
// scan code; Ctrl with a letter its control code.
KeyEvent key_press(uint8_t scan_code, uint8_t shift_state, char character);

// The press that types c as it is (upper case with Shift), or false if c
// cannot be typed.
bool key_press_for_char(char c, KeyEvent* event);

// Parses a key name as the input script writes it: one character, or esc,
// enter, space, tab, backspace, home, end, pgup, pgdn, up, down, left, right,
// ins, del, f1..f12, with modifiers joined by '+' (alt+a, ctrl+alt+del,
// shift+tab). On failure returns false and says why.
bool parse_key_name(std::string_view name, KeyEvent* event, std::string* error);

// The release that follows a press.
KeyEvent key_release(const KeyEvent& press);
