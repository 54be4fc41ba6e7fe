/*
 * Turns characters and written key names into the KeyEvent that pressing the key would produce.
 * Both routes look the key up in a table and hand its scan code, the Shift state and its unshifted
 * character to key_press, which alone decides the resulting codes. An event carries its character
 * in ascii, and key_scan is filled in only when there is none. The functions keep no state, so
 * they can be called in any order.
 */
#include "host/common/key_table.h"

#include <cctype>
#include <cstring>

namespace {

// Each printable ASCII character and the US key that types it; the shifted
// characters share their key with the unshifted one.
struct CharKey {
  char plain, shifted;
  uint8_t scan;
};
constexpr CharKey kCharKeys[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05},
    {'5', '%', 0x06}, {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09},
    {'9', '(', 0x0A}, {'0', ')', 0x0B}, {'-', '_', 0x0C}, {'=', '+', 0x0D},
    {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12}, {'r', 'R', 0x13},
    {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B},
    {'a', 'A', 0x1E}, {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21},
    {'g', 'G', 0x22}, {'h', 'H', 0x23}, {'j', 'J', 0x24}, {'k', 'K', 0x25},
    {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28}, {'`', '~', 0x29},
    {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32},
    {',', '<', 0x33}, {'.', '>', 0x34}, {'/', '?', 0x35}, {' ', ' ', 0x39},
};

struct NamedKey {
  const char* name;
  uint8_t scan;
  char character;  // what the key types, 0 for an extended key
};
constexpr NamedKey kNamedKeys[] = {
    {"esc", scan::kEsc, 27},        {"enter", scan::kEnter, 13},
    {"space", scan::kSpace, ' '},   {"tab", scan::kTab, 9},
    {"backspace", scan::kBackspace, 8},
    {"home", scan::kHome, 0},       {"end", scan::kEnd, 0},
    {"pgup", scan::kPageUp, 0},     {"pgdn", scan::kPageDown, 0},
    {"up", scan::kUp, 0},           {"down", scan::kDown, 0},
    {"left", scan::kLeft, 0},       {"right", scan::kRight, 0},
    {"ins", scan::kInsert, 0},      {"del", scan::kDelete, 0},
    {"f1", 0x3B, 0}, {"f2", 0x3C, 0}, {"f3", 0x3D, 0}, {"f4", 0x3E, 0},
    {"f5", 0x3F, 0}, {"f6", 0x40, 0}, {"f7", 0x41, 0}, {"f8", 0x42, 0},
    {"f9", 0x43, 0}, {"f10", 0x44, 0}, {"f11", scan::kF11, 0}, {"f12", scan::kF12, 0},
};

// Codes the BIOS gives after the 0 for keys whose scan code it replaces.
uint8_t extended_code(uint8_t scan_code, uint8_t shift_state) {
  if (scan_code == scan::kF11) return 0x85;
  if (scan_code == scan::kF12) return 0x86;
  if (scan_code == scan::kTab && (shift_state & (kShiftLeft | kShiftRight))) return 0x0F;
  return scan_code;
}

// Matches either column, so '1' and '!' find the same entry. Characters outside the table, control
// codes among them, give nullptr.
const CharKey* find_char(char c) {
  for (const CharKey& k : kCharKeys)
    if (k.plain == c || k.shifted == c) return &k;
  return nullptr;
}

}  // namespace

uint8_t scan_code_for_char(char c) {
  const CharKey* k = find_char(c);
  return k ? k->scan : 0;
}

KeyEvent key_press(uint8_t scan_code, uint8_t shift_state, char character) {
  KeyEvent e;
  e.scan_code = scan_code;
  e.shift_state = shift_state;
  const bool alt = shift_state & kShiftAlt, ctrl = shift_state & kShiftCtrl;
  const bool shift = shift_state & (kShiftLeft | kShiftRight);
  // std::isalpha and its kin are undefined for negative values, which a plain char above 127 may
  // have.
  const unsigned char c = static_cast<unsigned char>(character);
  if (std::isalpha(c)) {
    if (alt) {
      // Looked up by letter and not taken from scan_code: if a layout has 'a' on the key with scan
      // code 0x10, Alt with it still gives 0x1E.
      e.key_scan = scan_code_for_char(static_cast<char>(std::tolower(c)));
    } else if (ctrl) {
      // 'a' gives 1 and 'c' gives 3, with or without Shift.
      e.ascii = static_cast<uint8_t>(std::tolower(c) - 'a' + 1);
    } else {
      e.ascii = static_cast<uint8_t>(shift ? std::toupper(c) : c);
    }
  } else if (c != 0 && !alt && !(ctrl && c >= ' ')) {
    // Alt never gets here, and Ctrl does only with control characters such as Enter's 13. Ctrl
    // with '1' therefore keeps ascii 0 and gets key_scan 0x02 below.
    if (shift && c >= ' ') {
      // Shift follows the US table: '1' becomes '!'. A character that is not in the table stays as
      // it is.
      const CharKey* k = find_char(static_cast<char>(c));
      e.ascii = static_cast<uint8_t>(k ? k->shifted : c);
    } else {
      // Shift+Tab types nothing; the zero sends it on to the extended code 0x0F.
      e.ascii = (shift && scan_code == scan::kTab) ? 0 : c;
    }
  }
  // A key_scan already set by Alt with a letter is kept. The other keys without a character get
  // their extended code, 0x85 for F11.
  if (e.ascii == 0) e.key_scan = e.key_scan ? e.key_scan : extended_code(scan_code, shift_state);
  return e;
}

bool key_press_for_char(char c, KeyEvent* event) {
  const CharKey* k = find_char(c);
  if (!k) return false;
  // The second test keeps space, whose two columns are equal, from being sent with Shift. The
  // plain character is passed on because key_press applies the shift itself: 'A' goes in as 'a'
  // with left Shift.
  const bool shifted = c == k->shifted && k->shifted != k->plain;
  *event = key_press(k->scan, shifted ? kShiftLeft : 0, k->plain);
  return true;
}

bool parse_key_name(std::string_view name, KeyEvent* event, std::string* error) {
  uint8_t shift_state = 0;
  while (name.size() > 1) {
    // The search starts at 1 so that a '+' in first place is the key itself: "ctrl++" splits into
    // "ctrl" and "+".
    size_t plus = name.find('+', 1);
    if (plus == std::string_view::npos) break;
    std::string_view modifier = name.substr(0, plus);
    if (modifier == "alt") shift_state |= kShiftAlt;
    else if (modifier == "ctrl") shift_state |= kShiftCtrl;
    else if (modifier == "shift") shift_state |= kShiftLeft;
    else {
      *error = "unknown modifier '" + std::string(modifier) + "'";
      return false;
    }
    name.remove_prefix(plus + 1);
  }
  if (name.size() == 1) {
    const CharKey* k = find_char(name[0]);
    if (!k) {
      *error = "no key types '" + std::string(name) + "'";
      return false;
    }
    // "A" and "shift+a" give the same event.
    if (name[0] == k->shifted && k->shifted != k->plain) shift_state |= kShiftLeft;
    *event = key_press(k->scan, shift_state, k->plain);
    return true;
  }
  // Names match exactly, in lower case only. An empty rest, as "ctrl+" leaves, matches none and is
  // reported as unknown.
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) {
      *event = key_press(k.scan, shift_state, k.character);
      return true;
    }
  }
  *error = "unknown key '" + std::string(name) + "'";
  return false;
}

// The Shift state stays as it was at the press; the character codes are cleared because a release
// types nothing.
KeyEvent key_release(const KeyEvent& press) {
  KeyEvent e = press;
  e.scan_code |= kScanRelease;
  e.ascii = 0;
  e.key_scan = 0;
  return e;
}
