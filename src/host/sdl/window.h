// The SDL window, its renderer and textures: opens where and as large as
// first_window_placement says (window_memory.h), with quire's icon,
// presents frames on black with the scaling of screen_geometry.h, toggles
// full screen, and maps window points back to pixels of the mode on
// display. Hi-DPI aware: it draws in drawable pixels and maps from window
// points. It keeps the size and place it had outside full screen, for the
// next run to open as it was left.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/sdl/screen_geometry.h"
#include "host/sdl/window_memory.h"

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() { close(); }

  struct Options {
    std::string title;
    int requested_scale = 0;                  // QUIRE_SCALE, 0 when not set
    const char* full_screen_setting = nullptr;  // QUIRE_FULLSCREEN
    WindowPlacement remembered;
    Scaling scaling = Scaling::kSharp;
  };

  // Starts SDL video and opens the window. kNoDisplay when SDL found only
  // its offscreen or dummy driver without being asked for it (a window
  // nobody can see); kFailed with SDL's reason.
  enum class Opened { kYes, kNoDisplay, kFailed };
  Opened open(const Options& options, std::string* error);
  void close();
  bool is_open() const { return window_ != nullptr; }

  // Shows width x height pixels (0xRRGGBB) as the screen.
  void present(const uint32_t* pixels, int width, int height);

  void toggle_full_screen();
  void set_title(const std::string& title);

  // The window moved or changed size (a window event): outside full screen
  // that is the size and place to remember.
  void note_geometry();
  // What the next run should open as: the size and place outside full
  // screen, and whether it is full screen now.
  WindowPlacement placement() const;

  // The pixel of a mode_w x mode_h mode under a window point.
  ModePixel to_mode_pixel(int wx, int wy, int mode_w, int mode_h) const;

  // Milliseconds between two frames at the display's refresh rate.
  int frame_interval_ms() const;

 private:
  bool ensure_texture(SDL_Texture** texture, int* w, int* h, int want_w, int want_h, int access,
                      SDL_ScaleMode scale_mode);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;  // the mode's pixels, streamed
  int screen_w_ = 0, screen_h_ = 0;
  SDL_Texture* scaled_ = nullptr;  // the whole-factor enlargement
  int scaled_w_ = 0, scaled_h_ = 0;
  int max_texture_w_ = 0, max_texture_h_ = 0;
  bool targets_ = false;  // the renderer can draw into textures
  bool video_started_ = false;
  Scaling scaling_ = Scaling::kSharp;
  WindowPlacement windowed_;  // the size and place outside full screen
};
