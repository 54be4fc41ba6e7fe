// Every setting the reader takes from the environment, in one table: its
// name, the values it takes, what holds when it is not set, and one line of
// help. `quire-open --help` lists it, the README's table of settings and the
// ENVIRONMENT section of the quire(1) manual page are made from it
// (tests/docs/settings_docs.cpp writes and checks them), and the same check
// holds the code to it: every QUIRE_ variable the reader reads is here, and
// nothing else is.
//
// Values and defaults may quote literal text between backticks, as the
// README writes it.
#pragma once

#include <string>
#include <string_view>

struct Setting {
  std::string_view name;
  std::string_view values;
  std::string_view unset;  // what holds when it is not set
  std::string_view help;
};

inline constexpr Setting kSettings[] = {
    {"QUIRE_VIDEO", "`window` or `headless`", "`window`", "an SDL2 window, or no window at all"},
    {"QUIRE_SCRIPT", "the path of an input script", "no script",
     "its events are played to the reader as if typed and clicked, with either video"},
    {"QUIRE_AT", "a place: `4`, `4B`, `4B-c`, `5A-a7`", "where the window last left the issue, else the cover",
     "the reader is taken to that place once it shows its first screen, by the keys that lead there"},
    {"QUIRE_RESUME", "`0`", "a window goes back to where the issue was last left",
     "`0` starts at the cover and leaves what is remembered as it is"},
    {"QUIRE_SCALE", "a whole number, 1 to 16", "as the window was left, else 2 or the most that fits",
     "the window's first size: 640x480 times the number"},
    {"QUIRE_FULLSCREEN", "`1` or `0`", "as the window was left", "full screen, or a window"},
    {"QUIRE_SCALING", "`sharp`, `integer` or `smooth`", "`sharp`",
     "how the window enlarges the screen: whole factors then fitted, whole factors only, or filtered"},
    {"QUIRE_HOLD_MS", "milliseconds, 0 to 600000", "1500",
     "how long a window keeps the start-up and farewell pictures when they are left at once"},
    {"QUIRE_SHOTDIR", "a folder", "`quire Screenshots` in the Pictures folder", "where F12 saves screenshots"},
    {"QUIRE_SHOTSIZE", "`exact` or `4:3`", "`exact`",
     "screenshots at the screen's own size, or at the 4:3 shape the window shows"},
    {"QUIRE_NO_DIALOG", "`1`", "a box", "no message box when a window run fails (tests of failure paths)"},
    {"QUIRE_TEXT_LAYER", "`0`", "kept",
     "`0` keeps no record of the text on the screen, to measure what it costs: nothing to copy, and a "
     "script's `text` writes nothing"},
    {"QUIRE_PREVIEW_FD", "a socket's descriptor", "no link",
     "set by `quire-bind preview --watch`: the reader says where it stands over it, and shows in the "
     "window's title why a rebuild failed"},
};

// Text with its backticks taken out, for a terminal.
inline std::string without_backticks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '`') out += c;
  return out;
}

// The table for a --help text: one setting a line, its name, its values and
// what holds when it is not set, then its help on the next line.
inline std::string settings_help_text() {
  std::string out;
  for (const Setting& s : kSettings) {
    out += "  " + std::string(s.name) + ": " + without_backticks(s.values) + " (unset: " +
           without_backticks(s.unset) + ")\n";
    out += "      " + without_backticks(s.help) + "\n";
  }
  return out;
}
