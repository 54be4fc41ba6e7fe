/*
 * Turns a small ini text into the placement a window opens with, and a window's last placement
 * back into that text. Loading finds the path, reads the file and parses it;
 * first_window_placement then weighs the result against the environment's settings and the
 * displays present now. Saving formats a placement and rewrites the file. Nothing is held between
 * calls: WindowPlacement carries the whole state, and its has_size and has_position say whether
 * its numbers count.
 */
#include "host/sdl/window_memory.h"


#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/sdl/small_files.h"
#include "host/sdl/user_files.h"
#include "platform/runtime.h"

namespace {

constexpr const char* kSection = "[window]";
// Sizes and positions beyond these are no window anyone left behind.
constexpr int kLargestPoints = 1 << 15;
constexpr int kBaseWidth = 640, kBaseHeight = 480;
constexpr int kSmallestWidth = 320, kSmallestHeight = 240;
// How much of a remembered window must lie on a display for its place to be
// kept: a stretch of the title bar across and room below it, enough to
// find the window and drag it by its title.
constexpr int kVisiblePoints = 64;
// The band of the title bar that must lie wholly on the display: the top of
// a frame, or the rows just above the inside (less than any title bar is
// high, so a window dragged up against the top of the display keeps its
// place).
constexpr int kTitleBandPoints = 16;

// Tests one display at a time, so a visible stretch split between two displays is not added up.
// With a display at 0,0, an inside corner at y = 10 puts the band at -6 and fails, while a frame
// corner at y = 10 passes.
bool title_bar_reachable(const WindowPlacement& p, const ScreenRect& display, WindowCorner corner) {
  const int band_top = corner == WindowCorner::kInside ? p.y - kTitleBandPoints : p.y;
  const int left = std::max(p.x, display.x);
  const int right = std::min(p.x + p.width, display.x + display.w);
  // A 1280 wide window at x = -1230 ends at 50 on a display starting at 0: 50 points are fewer
  // than 64, so the place is refused. With no overlap the difference is zero or negative and fails
  // too.
  return right - left >= kVisiblePoints && band_top >= display.y &&
         p.y + kVisiblePoints <= display.y + display.h;
}

// The carriage return is in the set because getline removes only the newline, which would leave
// one on lines that end in CR LF.
std::string trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool whole_number(const std::string& text, int lo, int hi, int* value) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check refuses trailing text such as "12px", and from_chars reports overflow through
  // ec. The caller's value is written only once all checks pass.
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  *value = v;
  return true;
}

}  // namespace

WindowPlacement first_window_placement(int requested_scale, const char* full_screen_setting,
                                       const WindowPlacement& remembered,
                                       const ScreenRect& usable_desktop,
                                       const std::vector<ScreenRect>& displays,
                                       WindowCorner corner) {
  WindowPlacement placement;
  placement.has_size = true;
  // A requested scale wins over the remembered size, and that branch is not cut down to the
  // desktop here.
  if (requested_scale <= 0 && remembered.has_size) {
    placement.width = remembered.width, placement.height = remembered.height;
    if (usable_desktop.w > 0 && usable_desktop.h > 0) {
      placement.width = std::min(placement.width, usable_desktop.w);
      placement.height = std::min(placement.height, usable_desktop.h);
    }
    // The minimum comes after the desktop's limit so that it wins: on a desktop 300 points wide
    // the width is still 320.
    placement.width = std::max(placement.width, kSmallestWidth);
    placement.height = std::max(placement.height, kSmallestHeight);
  } else {
    const int scale = initial_scale(requested_scale, usable_desktop.w, usable_desktop.h);
    placement.width = kBaseWidth * scale, placement.height = kBaseHeight * scale;
  }
  // The size must be settled first, since the reach test uses the new width, not the remembered
  // one. One display that passes is enough; an empty list leaves has_position false.
  if (remembered.has_position) {
    placement.x = remembered.x, placement.y = remembered.y;
    for (const ScreenRect& display : displays)
      placement.has_position =
          placement.has_position || title_bar_reachable(placement, display, corner);
    if (!placement.has_position) placement.x = placement.y = 0;
  }
  // A setting of "0" overrides a remembered full screen; only null or empty falls back to it.
  placement.full_screen = full_screen_setting && *full_screen_setting
                              ? std::strcmp(full_screen_setting, "1") == 0
                              : remembered.full_screen;
  return placement;
}

// The warning is written only for a bad value and must then point to a string.
std::string full_screen_setting(const char* setting, std::string* warning) {
  if (!setting || !*setting) return "";
  if (std::strcmp(setting, "1") == 0 || std::strcmp(setting, "0") == 0) return setting;
  *warning = std::string("QUIRE_FULLSCREEN must be 1 or 0, not '") + setting + "'; the window opens as it was left";
  return "";
}

// A repeated key takes its last valid value; a later bad one leaves the earlier in force. Keys
// count only under the window section, which any other header ends.
WindowPlacement parse_window_memory(const std::string& text) {
  WindowPlacement placement;
  bool in_section = false;
  bool has_x = false, has_y = false, has_width = false, has_height = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      in_section = line == kSection;
      continue;
    }
    const size_t equals = line.find('=');
    if (!in_section || equals == std::string::npos) continue;
    const std::string key = trim(line.substr(0, equals)), value = trim(line.substr(equals + 1));
    int number = 0;
    if (key == "x" && whole_number(value, -kLargestPoints, kLargestPoints, &number)) {
      placement.x = number, has_x = true;
    } else if (key == "y" && whole_number(value, -kLargestPoints, kLargestPoints, &number)) {
      placement.y = number, has_y = true;
    } else if (key == "width" && whole_number(value, 1, kLargestPoints, &number)) {
      placement.width = number, has_width = true;
    } else if (key == "height" && whole_number(value, 1, kLargestPoints, &number)) {
      placement.height = number, has_height = true;
    } else if (key == "full_screen" && (value == "0" || value == "1")) {
      placement.full_screen = value == "1";
    }
  }
  // Half a pair is dropped: a width without a height leaves no size, and both return to 0. The
  // full-screen state stands on its own.
  placement.has_size = has_width && has_height;
  placement.has_position = has_x && has_y;
  if (!placement.has_size) placement.width = placement.height = 0;
  if (!placement.has_position) placement.x = placement.y = 0;
  return placement;
}

// Pairs that are not known are left out rather than written as zeros, because parsing would take x
// = 0 and y = 0 for a real place.
std::string format_window_memory(const WindowPlacement& placement) {
  std::string text = std::string(kSection) + "\n";
  if (placement.has_position)
    text += "x = " + std::to_string(placement.x) + "\ny = " + std::to_string(placement.y) + "\n";
  if (placement.has_size)
    text += "width = " + std::to_string(placement.width) +
            "\nheight = " + std::to_string(placement.height) + "\n";
  text += std::string("full_screen = ") + (placement.full_screen ? "1" : "0") + "\n";
  return text;
}

std::string window_memory_path() {
  const std::string settings = settings_folder();
  // Joining onto an empty folder would give a path that starts at the root.
  return settings.empty() ? ""
                          : settings + kFolderSeparator + "quire" + kFolderSeparator + "window.ini";
}

WindowPlacement load_window_memory(std::string* refused) {
  const std::string path = window_memory_path();
  if (path.empty()) return {};
  std::string text, why;
  bool missing = false;
  if (!read_small_file(path.c_str(), kLargestWindowMemory, &text, &why, &missing)) {
    // A missing file is the ordinary first run, so it is not reported as refused.
    if (refused && !missing) *refused = path + ": " + why;
    return {};
  }
  return parse_window_memory(text);
}

bool save_window_memory(const WindowPlacement& placement, std::string* error) {
  const std::string path = window_memory_path();
  if (path.empty()) {
    *error = "no folder for the user's settings (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  // The callback ignores the string it is given: the new text comes from the placement alone, so
  // comments or other sections added by hand are not carried over.
  return rewrite_small_file(path, kLargestWindowMemory,
                            [&](const std::string&) { return format_window_memory(placement); }, error);
}
