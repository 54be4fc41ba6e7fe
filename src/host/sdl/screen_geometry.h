// Where the screen of the current mode sits in the window, and the way back
// from a window point to a pixel of the mode.
//
// The window shows a 4:3 picture, as the monitor did: 640x480 with square
// pixels, 320x200 with pixels 1.2 times as high as wide, centred in the
// window's drawable area on black. Three ways to scale it (QUIRE_SCALING):
// - sharp (the default): as large as fits at exactly 4:3; the mode's pixels
//   are first enlarged by whole factors (nearest neighbour), then the result
//   is fitted to the 4:3 area with linear filtering, so pixels stay crisp at
//   any size and the last fraction of the scale costs at most one blurred
//   pixel edge;
// - integer: every pixel a block of whole size, nothing filtered, as large
//   as fits; the 320x200 screen then comes as near 4:3 as whole blocks allow
//   (its blocks one or two points taller than wide);
// - smooth: as large as fits at exactly 4:3, filtered linearly throughout.
//
// Sizes come in two units: window points (what pointer events give) and
// drawable pixels (what the renderer draws); they differ on Hi-DPI screens.
#pragma once

#include <string>

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

enum class Scaling { kSharp, kInteger, kSmooth };

// QUIRE_SCALING's value: sharp, integer or smooth. Unset or empty gives
// sharp; anything else gives sharp and a warning.
Scaling scaling_setting(const char* setting, std::string* warning);

// The centred 4:3 area of a drawable area of this size, in drawable pixels.
ScreenRect letterbox(int drawable_w, int drawable_h);

// The whole factors of the nearest-neighbour step for a mode of
// mode_w x mode_h shown in `box`: the largest that do not exceed the box in
// each direction, at least 1.
struct Prescale {
  int x = 1, y = 1;
};
Prescale prescale(const ScreenRect& box, int mode_w, int mode_h);

// How a mode_w x mode_h screen is drawn into a drawable area: the box it
// fills, the whole factors of the nearest-neighbour step, and whether that
// step's result is then fitted to the box with linear filtering (sharp,
// smooth) or fills it as it is (integer). Smooth has factors of 1.
struct ScreenLayout {
  ScreenRect box;
  Prescale factors;
  bool linear_fit = true;
};
ScreenLayout screen_layout(Scaling scaling, int drawable_w, int drawable_h, int mode_w,
                           int mode_h);

// The pixel of a mode_w x mode_h mode under the window point (wx, wy), for a
// window of window_w x window_h points whose drawable area is drawable_w x
// drawable_h pixels, scaled as `scaling` does. Points on the black bars give
// the nearest edge pixel.
struct ModePixel {
  int x = 0, y = 0;
};
ModePixel window_to_mode(Scaling scaling, int wx, int wy, int window_w, int window_h,
                         int drawable_w, int drawable_h, int mode_w, int mode_h);

// Whole-number settings from the environment (scale, hold time).
// `setting` null or empty gives fallback; anything but a whole number in
// [lo, hi] gives fallback and a warning that names `name`.
int whole_number_setting(const char* name, const char* setting, int lo, int hi, int fallback,
                         std::string* warning);

// The window's first scale of 640x480: `requested` when the user set one
// (0 when not), else 2, or the largest whole scale that fits a desktop of
// desktop_w x desktop_h when 2 does not; never below 1.
int initial_scale(int requested, int desktop_w, int desktop_h);
