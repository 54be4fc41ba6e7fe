// The SDL window, its renderer and textures: opens where and as large as
// first_window_placement says (window_memory.h), with quire's icon,
// presents frames on black with the scaling of screen_geometry.h, toggles
// full screen, and maps window points back to pixels of the mode on
// display. Hi-DPI aware: it draws in drawable pixels and maps from window
// points. It keeps the size and place it had outside full screen, for the
// next run to open as it was left.
//
// One renderer for the window's life, and textures kept by size
// (texture_shelf.h), so a mode switch makes nothing again; a frame sends
// the renderer only the rows that changed since the last frame of its size,
// and enlarges only those.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "host/sdl/screen_geometry.h"
#include "host/sdl/texture_shelf.h"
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

  // The renderer lost what its render targets held, or (`device`) every
  // texture: the next frame is made whole again.
  void renderer_reset(bool device);

  void toggle_full_screen();
  // From the next frame on (a web page's setting).
  void set_scaling(Scaling scaling) { scaling_ = scaling; }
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
  // Rows [first, first + count) of a frame.
  struct Rows {
    int first = 0, count = 0;
  };
  // Sends the screen texture the rows of `pixels` that differ from what it
  // holds; those rows.
  Rows update_screen(TextureShelf::Slot* screen, const uint32_t* pixels);
  // The whole-factor enlargement of the screen texture, brought up to date:
  // nothing to do when it was made from what the screen texture holds, the
  // `changed` rows when from what it held before this frame, else all of
  // it. Null when there can be none.
  SDL_Texture* enlarge(const TextureShelf::Slot& screen, Rows changed, Prescale factor);
  // In a web page: the canvas's drawing buffer as many device pixels as its
  // box covers, and SDL's window (in those pixels) as large.
  void fit_to_page();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  TextureShelf screens_{SDL_TEXTUREACCESS_STREAMING, SDL_ScaleModeNearest};  // the mode's pixels
  TextureShelf enlargements_{SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear};
  int max_texture_w_ = 0, max_texture_h_ = 0;
  bool targets_ = false;  // the renderer can draw into textures
  bool video_started_ = false;
  Scaling scaling_ = Scaling::kSharp;
  WindowPlacement windowed_;  // the size and place outside full screen
};
