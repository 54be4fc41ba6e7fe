// The SDL window, its renderer and textures: opens at a scale of 640x480,
// presents frames letterboxed on black with the sharp two-step scaling of
// screen_geometry.h, toggles full screen, and maps window points back to
// pixels of the mode on display. Hi-DPI aware: it draws in drawable pixels
// and maps from window points.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/sdl/screen_geometry.h"

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() { close(); }

  // Starts SDL video and opens the window, 640x480 times the scale that
  // initial_scale gives for `requested_scale`. False with SDL's reason.
  bool open(const std::string& title, int requested_scale, bool full_screen, std::string* error);
  void close();
  bool is_open() const { return window_ != nullptr; }

  // Shows width x height pixels (0xRRGGBB) as the screen.
  void present(const uint32_t* pixels, int width, int height);

  void toggle_full_screen();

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
};
