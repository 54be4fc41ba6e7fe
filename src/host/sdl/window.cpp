#include "host/sdl/window.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "host/sdl/page_bridge.h"
#include "host/sdl/window_icon.h"

namespace {

constexpr int kSmallestWidth = 320, kSmallestHeight = 240;
constexpr int kDefaultRefreshHz = 60;
constexpr int kVideoAttempts = 3;
constexpr int kVideoRetryMs = 100;

// SDL falls back to drivers that draw into memory when it finds no display;
// a reader on one runs in a window nobody can see. They are used only when
// SDL_VIDEODRIVER names them.
bool invisible_driver_not_asked_for() {
  const char* current = SDL_GetCurrentVideoDriver();
  if (!current || (strcasecmp(current, "offscreen") != 0 && strcasecmp(current, "dummy") != 0))
    return false;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::istringstream names(asked ? asked : "");
  for (std::string name; std::getline(names, name, ',');)
    if (strcasecmp(name.c_str(), current) == 0) return false;
  return true;
}

// Where the only OpenGL is one that rasterises on the CPU (Mesa's llvmpipe,
// softpipe or swrast: a display with no GPU, such as Xvfb or many virtual
// machines), SDL's software renderer drawing straight into the window's
// shared-memory image costs a fifth of the CPU: GL there spreads every
// frame over a dozen threads.
bool renders_gl_on_the_cpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string ? get_string(kGlRenderer) : nullptr;
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (std::strstr(text, cpu)) return true;
  return false;
}

// The window's renderer: the first SDL offers, or its software renderer in
// place of an OpenGL that draws on the CPU, unless SDL_RENDER_DRIVER asked
// for one or the window is a page's canvas (which already holds the WebGL
// context: the software renderer gets no 2D one there, and draws nothing).
SDL_Renderer* create_renderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (!renderer || (asked && *asked) || in_page() ||
      !renders_gl_on_the_cpu(renderer))
    return renderer;
  SDL_DestroyRenderer(renderer);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}

// Which corner a new window is placed by (see WindowCorner): the inside's
// with SDL's Windows driver, which places and reports the inside alike;
// the frame's elsewhere (an X11 window manager puts the frame's corner
// where the window asked to be, and SDL reports the inside's).
WindowCorner placing_corner() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && strcasecmp(driver, "windows") == 0 ? WindowCorner::kInside : WindowCorner::kFrame;
}

}  // namespace

// The usable desktop of the first display, and where every display lies.
void desktop(ScreenRect* usable, std::vector<ScreenRect>* displays) {
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &r) == 0) *usable = {r.x, r.y, r.w, r.h};
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i)
    if (SDL_GetDisplayBounds(i, &r) == 0) displays->push_back({r.x, r.y, r.w, r.h});
}

Window::Opened Window::open(const Options& options, std::string* error) {
  // A display server that is busy accepting other clients may refuse a
  // connection for a moment; only a refusal that lasts ends the run.
  int attempts = 1;
  while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (attempts++ == kVideoAttempts) {
      *error = SDL_GetError();
      return Opened::kFailed;
    }
    SDL_Delay(kVideoRetryMs);
  }
  video_started_ = true;
  if (invisible_driver_not_asked_for()) {
    close();
    return Opened::kNoDisplay;
  }
  ScreenRect usable;
  std::vector<ScreenRect> displays;
  desktop(&usable, &displays);
  windowed_ = first_window_placement(options.requested_scale, options.full_screen_setting,
                                     options.remembered, usable, displays, placing_corner());
  scaling_ = options.scaling;
  Uint32 flags = SDL_WINDOW_RESIZABLE | (in_page() ? 0 : SDL_WINDOW_ALLOW_HIGHDPI);
  if (windowed_.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = windowed_.has_position ? windowed_.x : SDL_WINDOWPOS_CENTERED;
  const int y = windowed_.has_position ? windowed_.y : SDL_WINDOWPOS_CENTERED;
  const bool page_title = show_title_in_page(options.title);
  window_ = SDL_CreateWindow(page_title ? nullptr : options.title.c_str(), x, y, windowed_.width,
                             windowed_.height, flags);
  if (window_) renderer_ = create_renderer(window_);
  if (!renderer_) {
    *error = SDL_GetError();
    close();
    return Opened::kFailed;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    targets_ = info.flags & SDL_RENDERER_TARGETTEXTURE;
    max_texture_w_ = info.max_texture_width;
    max_texture_h_ = info.max_texture_height;
  }
  SDL_SetWindowMinimumSize(window_, kSmallestWidth, kSmallestHeight);
  set_window_icon(window_);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  // Black until the first frame.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return Opened::kYes;
}

void Window::close() {
  enlargements_.clear();
  screens_.clear();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
}

void Window::renderer_reset(bool device) {
  if (device) {
    enlargements_.clear();
    screens_.clear();
  }
  enlargements_.forget_contents();
}

Window::Rows Window::update_screen(TextureShelf::Slot* screen, const uint32_t* pixels) {
  const int width = screen->width, height = screen->height;
  std::vector<uint32_t>& held = screen->held;
  Rows changed{0, height};
  if (held.empty()) {
    held.assign(pixels, pixels + static_cast<size_t>(width) * height);
  } else {
    const size_t row_bytes = static_cast<size_t>(width) * sizeof(uint32_t);
    auto same = [&](int y) {
      return std::memcmp(&held[static_cast<size_t>(y) * width], pixels + y * width, row_bytes) == 0;
    };
    int first = 0, end = height;
    while (first < end && same(first)) ++first;
    while (end > first && same(end - 1)) --end;
    changed = {first, end - first};
    std::copy(pixels + first * width, pixels + end * width, held.begin() + first * width);
  }
  if (changed.count > 0) {
    ++screen->version;
    const SDL_Rect rows{0, changed.first, width, changed.count};
    SDL_UpdateTexture(screen->texture, &rows, pixels + changed.first * width,
                      width * static_cast<int>(sizeof(uint32_t)));
  }
  return changed;
}

SDL_Texture* Window::enlarge(const TextureShelf::Slot& screen, Rows changed, Prescale factor) {
  TextureShelf::Slot* enlargement =
      enlargements_.take(renderer_, screen.width * factor.x, screen.height * factor.y);
  if (!enlargement) return nullptr;
  const bool from_this_screen = enlargement->drawn_from_serial == screen.serial;
  if (from_this_screen && enlargement->drawn_from_version == screen.version)
    return enlargement->texture;
  if (SDL_SetRenderTarget(renderer_, enlargement->texture) != 0) return nullptr;
  if (!from_this_screen || enlargement->drawn_from_version + 1 != screen.version)
    changed = {0, screen.height};
  // The whole multiples by nearest neighbour, whatever an earlier frame of
  // another size left the screen texture's filtering at; row by row the
  // result is the same as enlarging the whole screen.
  SDL_SetTextureScaleMode(screen.texture, SDL_ScaleModeNearest);
  const SDL_Rect from{0, changed.first, screen.width, changed.count};
  const SDL_Rect to{0, changed.first * factor.y, screen.width * factor.x, changed.count * factor.y};
  SDL_RenderCopy(renderer_, screen.texture, &from, &to);
  SDL_SetRenderTarget(renderer_, nullptr);
  enlargement->drawn_from_serial = screen.serial;
  enlargement->drawn_from_version = screen.version;
  return enlargement->texture;
}

void Window::present(const uint32_t* pixels, int width, int height) {
  if (!renderer_ || width <= 0 || height <= 0) return;
  fit_to_page();
  TextureShelf::Slot* screen = screens_.take(renderer_, width, height);
  if (!screen) return;
  const Rows changed = update_screen(screen, pixels);

  int drawable_w = 0, drawable_h = 0;
  SDL_GetRendererOutputSize(renderer_, &drawable_w, &drawable_h);
  const ScreenLayout layout = screen_layout(scaling_, drawable_w, drawable_h, width, height);
  const ScreenRect& box = layout.box;
  Prescale factor = layout.factors;
  if (max_texture_w_ > 0)
    while (factor.x > 1 && width * factor.x > max_texture_w_) --factor.x;
  if (max_texture_h_ > 0)
    while (factor.y > 1 && height * factor.y > max_texture_h_) --factor.y;

  // Sharp: whole factors with nearest neighbour into a texture, then that
  // texture fitted to the box with linear filtering; without render targets
  // the screen is stretched with nearest neighbour alone. Integer: the box
  // is a whole multiple, so nearest neighbour alone is exact; so it is when
  // the whole factors fill the box by themselves. Smooth: linear filtering
  // straight from the screen.
  const bool two_step = layout.linear_fit && (factor.x > 1 || factor.y > 1);
  const bool whole_multiple = box.w == width * factor.x && box.h == height * factor.y;
  SDL_Texture* shown = two_step && !whole_multiple && targets_
                           ? enlarge(*screen, changed, factor)
                           : nullptr;
  if (!shown) {
    shown = screen->texture;
    // A box of the screen's own size needs no filtering at all: linear
    // sampling there can blend neighbours when texels and pixels do not
    // line up exactly (the web page's canvas does that).
    const bool fitted = box.w != width || box.h != height;
    const bool linear = layout.linear_fit && !two_step && fitted;
    SDL_SetTextureScaleMode(screen->texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  }
  // Black bars only where the box leaves room for them.
  if (box.x > 0 || box.y > 0 || box.w < drawable_w || box.h < drawable_h) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  const SDL_Rect target{box.x, box.y, box.w, box.h};
  SDL_RenderCopy(renderer_, shown, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void Window::fit_to_page() {
  int width = 0, height = 0;
  if (!fit_canvas_to_page(&width, &height)) return;
  int now_w = 0, now_h = 0;
  SDL_GetWindowSize(window_, &now_w, &now_h);
  // The renderer takes its size and viewport from SDL's window.
  if (now_w != width || now_h != height) SDL_SetWindowSize(window_, width, height);
}

void Window::set_title(const std::string& title) {
  if (window_ && !show_title_in_page(title)) SDL_SetWindowTitle(window_, title.c_str());
}

void Window::note_geometry() {
  if (!window_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) return;
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  // The place kept is the one that opens a new window here again. Where a
  // new window is placed by its frame's corner, the inside's corner that
  // SDL reports would move the window down and right by the frame with
  // every run; where it is placed by the inside's, taking the frame off
  // would move it up and left as much.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (placing_corner() == WindowCorner::kFrame &&
      SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    windowed_.x -= left;
    windowed_.y -= top;
  }
  windowed_.has_size = windowed_.has_position = true;
}

WindowPlacement Window::placement() const {
  WindowPlacement placement = windowed_;
  if (window_) placement.full_screen = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  return placement;
}

void Window::toggle_full_screen() {
  if (!window_) return;
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

ModePixel Window::to_mode_pixel(int wx, int wy, int mode_w, int mode_h) const {
  if (!window_) return {};
  int window_w = 0, window_h = 0, drawable_w = 0, drawable_h = 0;
  SDL_GetWindowSize(window_, &window_w, &window_h);
  SDL_GetRendererOutputSize(renderer_, &drawable_w, &drawable_h);
  return window_to_mode(scaling_, wx, wy, window_w, window_h, drawable_w, drawable_h, mode_w,
                        mode_h);
}

int Window::frame_interval_ms() const {
  SDL_DisplayMode mode;
  int hz = kDefaultRefreshHz;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    hz = mode.refresh_rate;
  return (1000 + hz - 1) / hz;
}
