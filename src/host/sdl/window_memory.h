// The window as it was left, kept between runs: its size and place (in
// window points, as it was last shown outside full screen) and whether it
// was full screen. The place is the corner a new window is placed by on
// the system (WindowCorner below), so that a window opened there again
// opens where it was left. It lives in quire/window.ini under the user's
// configuration folder ($XDG_CONFIG_HOME, else ~/.config; on Windows the
// application data folder):
//
//   [window]
//   x = 120
//   y = 80
//   width = 1280
//   height = 960
//   full_screen = 0
//
// Lines that cannot be understood are passed over; a file that gives no
// usable size is as good as none. The settings in the environment
// (QUIRE_SCALE, QUIRE_FULLSCREEN) win over what is remembered.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/sdl/screen_geometry.h"

// Which corner of a window its place names: where a new window given that
// place puts it. On X11 the window manager puts the corner of the frame
// there; SDL on Windows puts the corner of the inside there, below the
// title bar.
enum class WindowCorner { kFrame, kInside };

struct WindowPlacement {
  bool has_size = false;
  int width = 0, height = 0;
  bool has_position = false;
  int x = 0, y = 0;
  bool full_screen = false;
};

// The window's first size, place and full-screen state. The size is
// 640x480 times `requested_scale` when the user set one (QUIRE_SCALE, 0 when
// not), else the remembered size within the usable desktop, else the
// default scale for the desktop (initial_scale). The remembered position is
// kept when the window's title bar would be within reach on one of
// `displays` (a band of it all on the display, a stretch of it across, and
// room for some of the window below); otherwise has_position is false and
// the window is centred. `corner` says where the title bar lies from the
// place: the top of the frame, or above the inside.
// `full_screen_setting` is QUIRE_FULLSCREEN as full_screen_setting() below
// gives it: "1" on, "0" off, null or empty for what is remembered.
WindowPlacement first_window_placement(int requested_scale, const char* full_screen_setting,
                                       const WindowPlacement& remembered,
                                       const ScreenRect& usable_desktop,
                                       const std::vector<ScreenRect>& displays,
                                       WindowCorner corner);

// QUIRE_FULLSCREEN as first_window_placement takes it: "1" or "0", or ""
// for what is remembered when it is unset, empty or anything else (which
// gets a warning, as the other settings' bad values do).
std::string full_screen_setting(const char* setting, std::string* warning);

WindowPlacement parse_window_memory(const std::string& text);
std::string format_window_memory(const WindowPlacement& placement);

// Where the file is; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string window_memory_path();

// The file is a regular file of at most this many bytes, or not read.
constexpr size_t kLargestWindowMemory = 64 * 1024;

// What the file remembers; nothing when it is missing or cannot be read.
// `refused` receives why a file that is there was not read (a FIFO, a link
// to a device, a folder, a file too large), with its path.
WindowPlacement load_window_memory(std::string* refused = nullptr);

// Writes the file whole (a new file renamed over the old one, so a run
// that ends half way leaves the old one), making the folders it needs;
// never in the place of something that is no regular file. False with a
// reason when it cannot.
bool save_window_memory(const WindowPlacement& placement, std::string* error);
