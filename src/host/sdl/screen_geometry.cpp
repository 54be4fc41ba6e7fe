#include "host/sdl/screen_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kBaseWidth = 640, kBaseHeight = 480;
constexpr int kDefaultScale = 2;

}  // namespace

Scaling scaling_setting(const char* setting, std::string* warning) {
  if (!setting || !*setting || std::strcmp(setting, "sharp") == 0) return Scaling::kSharp;
  if (std::strcmp(setting, "integer") == 0) return Scaling::kInteger;
  if (std::strcmp(setting, "smooth") == 0) return Scaling::kSmooth;
  *warning = std::string("QUIRE_SCALING must be sharp, integer or smooth, not '") + setting +
             "'; using sharp";
  return Scaling::kSharp;
}

ScreenRect letterbox(int drawable_w, int drawable_h) {
  ScreenRect box;
  if (drawable_w <= 0 || drawable_h <= 0) return box;
  // 4:3 wide when the area is at least that wide, else as wide as the area.
  if (static_cast<long>(drawable_w) * 3 >= static_cast<long>(drawable_h) * 4) {
    box.h = drawable_h;
    box.w = std::min(drawable_w, drawable_h * 4 / 3);
  } else {
    box.w = drawable_w;
    box.h = std::min(drawable_h, drawable_w * 3 / 4);
  }
  box.x = (drawable_w - box.w) / 2;
  box.y = (drawable_h - box.h) / 2;
  return box;
}

Prescale prescale(const ScreenRect& box, int mode_w, int mode_h) {
  Prescale p;
  if (mode_w > 0) p.x = std::max(1, box.w / mode_w);
  if (mode_h > 0) p.y = std::max(1, box.h / mode_h);
  return p;
}

// Whole blocks for every pixel: the tallest that fit, then the width that
// comes nearest to the 4:3 shape of the mode's pixels within the area; an
// area too narrow for that width gets lower blocks to match.
ScreenLayout integer_layout(int drawable_w, int drawable_h, int mode_w, int mode_h) {
  // How much higher than wide a pixel is shown at 4:3.
  const double pixel_aspect = (3.0 * mode_w) / (4.0 * mode_h);
  const int widest = std::max(1, drawable_w / mode_w);
  int high = std::max(1, drawable_h / mode_h);
  const int wide = std::clamp(static_cast<int>(std::lround(high / pixel_aspect)), 1, widest);
  high = std::min(high, std::max(1, static_cast<int>(std::lround(wide * pixel_aspect))));
  ScreenLayout layout;
  layout.factors = {wide, high};
  layout.box.w = mode_w * wide;
  layout.box.h = mode_h * high;
  layout.box.x = (drawable_w - layout.box.w) / 2;
  layout.box.y = (drawable_h - layout.box.h) / 2;
  layout.linear_fit = false;
  return layout;
}

ScreenLayout screen_layout(Scaling scaling, int drawable_w, int drawable_h, int mode_w,
                           int mode_h) {
  if (mode_w <= 0 || mode_h <= 0 || drawable_w <= 0 || drawable_h <= 0) return {};
  // An area smaller than the mode has no whole blocks to give: it is fitted.
  if (scaling == Scaling::kInteger && drawable_w >= mode_w && drawable_h >= mode_h)
    return integer_layout(drawable_w, drawable_h, mode_w, mode_h);
  ScreenLayout layout;
  layout.box = letterbox(drawable_w, drawable_h);
  if (scaling != Scaling::kSmooth) layout.factors = prescale(layout.box, mode_w, mode_h);
  return layout;
}

ModePixel window_to_mode(Scaling scaling, int wx, int wy, int window_w, int window_h,
                         int drawable_w, int drawable_h, int mode_w, int mode_h) {
  ModePixel pixel;
  if (window_w <= 0 || window_h <= 0 || mode_w <= 0 || mode_h <= 0) return pixel;
  const ScreenRect box = screen_layout(scaling, drawable_w, drawable_h, mode_w, mode_h).box;
  if (box.w <= 0 || box.h <= 0) return pixel;
  // The centre of the point, in drawable pixels, then in mode pixels.
  const double dx = (wx + 0.5) * drawable_w / window_w;
  const double dy = (wy + 0.5) * drawable_h / window_h;
  const double mx = std::floor((dx - box.x) * mode_w / box.w);
  const double my = std::floor((dy - box.y) * mode_h / box.h);
  pixel.x = static_cast<int>(std::clamp(mx, 0.0, static_cast<double>(mode_w - 1)));
  pixel.y = static_cast<int>(std::clamp(my, 0.0, static_cast<double>(mode_h - 1)));
  return pixel;
}

int whole_number_setting(const char* name, const char* setting, int lo, int hi, int fallback,
                         std::string* warning) {
  if (!setting || !*setting) return fallback;
  int value = 0;
  const char* end = setting + std::strlen(setting);
  auto [ptr, ec] = std::from_chars(setting, end, value);
  if (ec == std::errc() && ptr == end && value >= lo && value <= hi) return value;
  *warning = std::string(name) + " must be a whole number from " + std::to_string(lo) + " to " +
             std::to_string(hi) + ", not '" + setting + "'; using the default";
  return fallback;
}

int initial_scale(int requested, int desktop_w, int desktop_h) {
  if (requested > 0) return requested;
  if (desktop_w <= 0 || desktop_h <= 0) return kDefaultScale;
  int scale = kDefaultScale;
  while (scale > 1 && (kBaseWidth * scale > desktop_w || kBaseHeight * scale > desktop_h)) --scale;
  return scale;
}
