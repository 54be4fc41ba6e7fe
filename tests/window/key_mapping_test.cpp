// Real keys to keyboard events: the mapping of one press, the window's own
// keys, and the pairing of presses with the text the layout typed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/sdl/key_assembler.h"
#include "host/common/page_keys.h"
#include "host/sdl/key_mapping.h"

namespace {

// scan/shift/ascii/key_scan in hex, "-" for no event.
std::string show(const KeyEvent& e) {
  char text[32];
  // Codes and characters take two hex digits and the shift state one, so each event has a single
  // spelling that can be compared as text: Ctrl+Alt+Delete gives 53/C/00/53.
  std::snprintf(text, sizeof text, "%02X/%X/%02X/%02X", e.scan_code, e.shift_state, e.ascii,
                e.key_scan);
  return text;
}

// Left-hand modifiers; cases that need the right-hand key spell it out. The side matters only for
// Shift in the events below: left gives state 2 and right gives 1, while either Alt gives 8 and
// either Ctrl gives 4.
constexpr uint16_t kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kAlt = KMOD_LALT, kCtrl = KMOD_LCTRL;

// The typed character wins over the key when there is one, and it also picks the scan code: German
// Shift+7 types a slash and so reports 35h, not the 08h of the 7 key. With no text the character
// is worked out from key and modifiers, where Caps Lock and Shift cancel out and give 61h. Each
// delivered event carries either a character or a key_scan, with the other field 0.
TEST(KeyMapping, PressesGiveKeyboardEvents) {
  struct Case {
    const char* what;
    // The symbol the layout puts on the key, while scancode is the key's place on the keyboard.
    // The two differ in the French, German and Cyrillic cases.
    SDL_Keycode key;
    SDL_Scancode scancode;
    uint16_t mod;
    // 0 where the layout typed nothing. A byte beyond ASCII, such as E9h, gives no event even when
    // the key itself is a plain letter.
    char typed;
    const char* event;  // scan/shift/ascii/key_scan, or "-"
  } cases[] = {
      {"a", 'a', SDL_SCANCODE_A, kNone, 'a', "1E/0/61/00"},
      {"shift a", 'a', SDL_SCANCODE_A, kShift, 'A', "1E/2/41/00"},
      {"right shift a", 'a', SDL_SCANCODE_A, KMOD_RSHIFT, 'A', "1E/1/41/00"},
      {"caps lock a", 'a', SDL_SCANCODE_A, KMOD_CAPS, 'A', "1E/0/41/00"},
      {"shift a, no text", 'a', SDL_SCANCODE_A, kShift, 0, "1E/2/41/00"},
      {"caps and shift a, no text", 'a', SDL_SCANCODE_A, KMOD_CAPS | kShift, 0, "1E/2/61/00"},
      // French layout: the A key sits where a US keyboard has Q.
      {"azerty a", 'a', SDL_SCANCODE_Q, kNone, 'a', "1E/0/61/00"},
      {"azerty alt a", 'a', SDL_SCANCODE_Q, kAlt, 0, "1E/8/00/1E"},
      {"azerty 1 (shifted)", '&', SDL_SCANCODE_1, kShift, '1', "02/2/31/00"},
      // German layout: Shift-7 types a slash, which a US keyboard has on 35h.
      {"german shift 7", '7', SDL_SCANCODE_7, kShift, '/', "35/2/2F/00"},
      {"alt a", 'a', SDL_SCANCODE_A, kAlt, 0, "1E/8/00/1E"},
      {"alt p", 'p', SDL_SCANCODE_P, kAlt, 0, "19/8/00/19"},
      {"alt shift c", 'c', SDL_SCANCODE_C, kAlt | kShift, 0, "2E/A/00/2E"},
      {"right alt a", 'a', SDL_SCANCODE_A, KMOD_RALT, 0, "1E/8/00/1E"},
      // A Cyrillic layout: letters are not Latin; Alt takes the US letter
      // at the key's place.
      {"cyrillic alt", 0x0444, SDL_SCANCODE_A, kAlt, 0, "1E/8/00/1E"},
      {"ctrl c", 'c', SDL_SCANCODE_C, kCtrl, 0, "2E/4/03/00"},
      {"ctrl a", 'a', SDL_SCANCODE_A, KMOD_RCTRL, 0, "1E/4/01/00"},
      {"ctrl alt del", SDLK_DELETE, SDL_SCANCODE_DELETE, kCtrl | kAlt, 0, "53/C/00/53"},
      {"7", '7', SDL_SCANCODE_7, kNone, '7', "08/0/37/00"},
      {"=", '=', SDL_SCANCODE_EQUALS, kNone, '=', "0D/0/3D/00"},
      {"space", ' ', SDL_SCANCODE_SPACE, kNone, ' ', "39/0/20/00"},
      {"esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, kNone, 0, "01/0/1B/00"},
      {"enter", SDLK_RETURN, SDL_SCANCODE_RETURN, kNone, 0, "1C/0/0D/00"},
      {"keypad enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, kNone, 0, "1C/0/0D/00"},
      {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, kNone, 0, "0E/0/08/00"},
      {"tab", SDLK_TAB, SDL_SCANCODE_TAB, kNone, 0, "0F/0/09/00"},
      {"shift tab", SDLK_TAB, SDL_SCANCODE_TAB, kShift, 0, "0F/2/00/0F"},
      {"home", SDLK_HOME, SDL_SCANCODE_HOME, kNone, 0, "47/0/00/47"},
      {"end", SDLK_END, SDL_SCANCODE_END, kNone, 0, "4F/0/00/4F"},
      {"page up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, kNone, 0, "49/0/00/49"},
      {"page down", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, kNone, 0, "51/0/00/51"},
      {"up", SDLK_UP, SDL_SCANCODE_UP, kNone, 0, "48/0/00/48"},
      {"down", SDLK_DOWN, SDL_SCANCODE_DOWN, kNone, 0, "50/0/00/50"},
      {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, kNone, 0, "4B/0/00/4B"},
      {"right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, kNone, 0, "4D/0/00/4D"},
      {"insert", SDLK_INSERT, SDL_SCANCODE_INSERT, kNone, 0, "52/0/00/52"},
      {"delete", SDLK_DELETE, SDL_SCANCODE_DELETE, kNone, 0, "53/0/00/53"},
      {"f1", SDLK_F1, SDL_SCANCODE_F1, kNone, 0, "3B/0/00/3B"},
      {"f10", SDLK_F10, SDL_SCANCODE_F10, kNone, 0, "44/0/00/44"},
      // The keypad: the cursor block without Num Lock, its digits with it.
      {"keypad 7", SDLK_KP_7, SDL_SCANCODE_KP_7, kNone, 0, "47/0/00/47"},
      {"keypad 3", SDLK_KP_3, SDL_SCANCODE_KP_3, kNone, 0, "51/0/00/51"},
      {"keypad 7, num lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, '7', "47/0/37/00"},
      {"keypad minus", SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, kNone, '-', "4A/0/2D/00"},
      {"a typing e acute", 'a', SDL_SCANCODE_A, kNone, static_cast<char>(0xE9), "-"},
      {"o umlaut, no text", 0xF6, SDL_SCANCODE_SEMICOLON, kNone, 0, "-"},
  };
  for (const auto& c : cases) {
    // Read only when translate_press returns true; a refused press is shown as "-" without looking
    // at it.
    KeyEvent e;
    const bool delivered = translate_press(c.key, c.scancode, c.mod, c.typed, &e);
    EXPECT_EQ(delivered ? show(e) : "-", c.event) << c.what;
  }
}

// The kind decides whether a press can go on at once or must wait for the layout's text. Alt or
// Ctrl takes the wait away from a letter, and Num Lock gives one to keypad 7, since only then does
// it type a digit. Being kText does not promise an event: the o umlaut waits too, yet gives none
// if no text comes.
TEST(KeyMapping, WhatEachPressWaitsFor) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode scancode;
    // A modifier key's own press may already carry its own bit, as right Alt does here. It must
    // still come out as kIgnored, not as an Alt combination that goes on at once.
    uint16_t mod;
    PressKind kind;
  } cases[] = {
      {'a', SDL_SCANCODE_A, kNone, PressKind::kText},
      {'a', SDL_SCANCODE_A, kShift, PressKind::kText},
      {'a', SDL_SCANCODE_A, kAlt, PressKind::kImmediate},
      {'a', SDL_SCANCODE_A, kCtrl, PressKind::kImmediate},
      {'q', SDL_SCANCODE_Q, KMOD_MODE, PressKind::kText},  // AltGr types
      {0xF6, SDL_SCANCODE_SEMICOLON, kNone, PressKind::kText},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, kNone, PressKind::kImmediate},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, kNone, PressKind::kImmediate},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, PressKind::kText},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, kShift, PressKind::kIgnored},
      {SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, PressKind::kIgnored},
      {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, kNone, PressKind::kIgnored},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, kNone, PressKind::kIgnored},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, kNone, PressKind::kIgnored},
  };
  for (const auto& c : cases)
    EXPECT_EQ(classify_press(c.key, c.scancode, c.mod), c.kind) << c.key << " mod " << c.mod;
}

// Modifiers count differently for each window key: Shift changes nothing for F12 or Ctrl+C, Enter
// needs Alt, and adding Alt to Ctrl+C makes it an ordinary key again.
TEST(KeyMapping, WindowKeys) {
  EXPECT_EQ(window_key(SDLK_F11, kNone), WindowKey::kToggleFullScreen);
  EXPECT_EQ(window_key(SDLK_RETURN, kAlt), WindowKey::kToggleFullScreen);
  EXPECT_EQ(window_key(SDLK_KP_ENTER, KMOD_RALT), WindowKey::kToggleFullScreen);
  EXPECT_EQ(window_key(SDLK_F12, kNone), WindowKey::kScreenshot);
  EXPECT_EQ(window_key(SDLK_F12, kShift), WindowKey::kScreenshot);
  EXPECT_EQ(window_key(SDLK_RETURN, kNone), WindowKey::kNone);
  EXPECT_EQ(window_key(SDLK_RETURN, kCtrl), WindowKey::kNone);
  EXPECT_EQ(window_key(SDLK_F10, kAlt), WindowKey::kNone);
  // translate_press has an event for this chord as well, character 03h, so window_key must be
  // asked first if the reader is not to receive it.
  EXPECT_EQ(window_key(SDLK_c, kCtrl), WindowKey::kCopyText);
  EXPECT_EQ(window_key(SDLK_c, kCtrl | kShift), WindowKey::kCopyText);
  EXPECT_EQ(window_key(SDLK_c, kCtrl | kAlt), WindowKey::kNone);
  EXPECT_EQ(window_key(SDLK_c, kNone), WindowKey::kNone);
}

// Feeds one sequence of SDL key events and lists what reaches the keyboard
// interrupt: "+scan" for a press with its ascii, "-scan" for a release.
class Sequence {
 public:
  // The callback keeps a pointer to this object, so a Sequence must stay where it was built. The
  // chained calls therefore return references, never copies.
  Sequence() : keys_([this](const KeyEvent& e) { record(e); }) {}
  // The press is stamped with the test clock, from which the wait for its text is measured.
  Sequence& down(SDL_Keycode key, SDL_Scancode scancode, uint16_t mod = kNone) {
    keys_.key_down(key, scancode, mod, now_ms_);
    return *this;
  }
  // Text names no key and no time, so the assembler can pair it only with the press that is
  // waiting when it arrives.
  Sequence& text(const char* utf8) {
    keys_.text(utf8);
    return *this;
  }
  // Only the key's place is given, so the assembler must remember what the press was sent as:
  // releasing the Down key comes out as -51, the Page Down code.
  Sequence& up(SDL_Scancode scancode) {
    keys_.key_up(scancode);
    return *this;
  }
  // The only step that moves the clock. The tick is what sends on a press whose wait has run out,
  // with no further key needed.
  Sequence& after(uint64_t ms) {
    now_ms_ += ms;
    keys_.tick(now_ms_);
    return *this;
  }
  // Returns a copy, because the cases call this on a temporary that is gone once the expression
  // ends.
  std::string seen() const { return seen_; }

 private:
  void record(const KeyEvent& e) {
    char text[16];
    // A release shows the low seven bits, so it prints the same number as its press. A press shows
    // its character, or key_scan when that is 0. Every entry starts with a space, hence the
    // leading space in the wanted strings.
    if (e.scan_code & kScanRelease)
      std::snprintf(text, sizeof text, " -%02X", e.scan_code & 0x7F);
    else
      std::snprintf(text, sizeof text, " +%02X:%02X", e.scan_code, e.ascii ? e.ascii : e.key_scan);
    seen_ += text;
  }
  // Built before seen_ and destroyed after it, so the callback must not run during the assembler's
  // construction or destruction.
  KeyAssembler keys_;
  uint64_t now_ms_ = 1000;
  std::string seen_;
};

// A waiting press is sent on by its text, by its own release, by the next press or by the end of
// the wait, whichever comes first. In the late-text case the release sends 61h first, so the text
// finds nothing waiting and is dropped. A release passes only if its press did, which is why the
// accented key and the lone Shift leave no trace.
TEST(KeyAssembler, PairsPressesWithTheirText) {
  const SDL_Scancode A = SDL_SCANCODE_A, B = SDL_SCANCODE_B, Q = SDL_SCANCODE_Q;
  // The sequences run while this table is built; the loop afterwards only compares strings.
  struct Case { const char* what; std::string seen, want; } cases[] = {
      {"a press waits for its text",
       Sequence().down('a', A).text("A").up(A).seen(), " +1E:41 -1E"},
      {"text that comes late is dropped once the press went on",
       Sequence().down('a', A).up(A).text("a").seen(), " +1E:61 -1E"},
      {"X11 still types a letter with Alt: not twice",
       Sequence().down('a', A, kAlt).text("a").up(A).seen(), " +1E:1E -1E"},
      {"no text within the wait: the US character",
       Sequence().down('b', B).after(KeyAssembler::kTextWaitMs - 1).seen(), ""},
      {"no text within the wait, then the wait is over",
       Sequence().down('b', B).after(KeyAssembler::kTextWaitMs).seen(), " +30:62"},
      {"the next press sends a waiting one on first",
       Sequence().down('a', Q).down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE).seen(), " +1E:61 +01:1B"},
      {"repeats come as presses, one release at the end",
       Sequence().down('a', A).text("a").down('a', A).text("a").up(A).seen(),
       " +1E:61 +1E:61 -1E"},
      {"a character outside ASCII gives neither press nor release",
       Sequence().down(0xE9, SDL_SCANCODE_2).text("\xC3\xA9").up(SDL_SCANCODE_2).seen(), ""},
      {"modifiers alone give nothing",
       Sequence().down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, kShift)
           .down('a', A, kShift).text("A").up(A).up(SDL_SCANCODE_LSHIFT).seen(),
       " +1E:41 -1E"},
      {"a release without its press is not passed on",
       Sequence().up(A).seen(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.seen, c.want) << c.what;
}

// Down, Up, Space and Shift+Space turn pages as Page Down and Page Up do;
// with Ctrl or Alt, and for every other key, nothing changes.
TEST(KeyAssembler, PageTurningKeys) {
  const SDL_Scancode kDown = SDL_SCANCODE_DOWN, kUp = SDL_SCANCODE_UP, kSpace = SDL_SCANCODE_SPACE;
  // The assembler makes this change, not translate_press, which still reports Down as 50h. Space
  // must give one event although its text follows: 51h takes the place of 39h with character 20h,
  // and no space is typed besides. Ctrl+Space shows 39:39 because it has no character.
  struct Case { const char* what; std::string seen, want; } cases[] = {
      {"Down: Page Down, press and release", Sequence().down(SDLK_DOWN, kDown).up(kDown).seen(),
       " +51:51 -51"},
      {"Up: Page Up", Sequence().down(SDLK_UP, kUp).up(kUp).seen(), " +49:49 -49"},
      {"keypad 2 without Num Lock: Page Down",
       Sequence().down(SDLK_KP_2, SDL_SCANCODE_KP_2).seen(), " +51:51"},
      {"Space: Page Down", Sequence().down(' ', kSpace).text(" ").up(kSpace).seen(),
       " +51:51 -51"},
      {"Shift+Space: Page Up", Sequence().down(' ', kSpace, kShift).text(" ").seen(), " +49:49"},
      {"Ctrl+Down stays", Sequence().down(SDLK_DOWN, kDown, kCtrl).seen(), " +50:50"},
      {"Alt+Up stays", Sequence().down(SDLK_UP, kUp, kAlt).seen(), " +48:48"},
      {"Ctrl+Space stays", Sequence().down(' ', kSpace, kCtrl).seen(), " +39:39"},
      {"Page Down itself", Sequence().down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN).seen(),
       " +51:51"},
      {"Left stays", Sequence().down(SDLK_LEFT, SDL_SCANCODE_LEFT).seen(), " +4B:4B"},
      {"n stays", Sequence().down('n', SDL_SCANCODE_N).text("n").seen(), " +31:6E"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.seen, c.want) << c.what;
  // True means forward. These presses carry no character, so whoever receives them has to tell
  // them by key_scan, as with the real Page Down and Page Up keys.
  EXPECT_EQ(page_turn_press(true).key_scan, 0x51);
  EXPECT_EQ(page_turn_press(false).key_scan, 0x49);
  EXPECT_EQ(page_turn_press(false).ascii, 0);
}

}  // namespace
